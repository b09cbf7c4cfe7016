-- Sample product catalogue (table Product of Products.db), built into Products.db by the
-- build. Z numbers are the beacons' product/beacon_model_code in decimal: the simulator's
-- sample beacon (layout default 0x0080 in NVRAM byte order, model code 0x8000) is Z 32768; the
-- Tarn2 range lies above 0x7FFF (0x8001 K7M, 0x8002 T-60).
-- TAC and Protocols are lists separated by ';'; protocol names are the coder library's (short or
-- long), and the first allowed serial protocol gives the marine factory page's default hex ID.
-- The Tarn2 rows hold every part number the production page accepts.
-- ProductName is the key and holds no brand word: labels and forms print the brand before it.
CREATE TABLE Product (
  "ProductName" TEXT NOT NULL UNIQUE,
  "ZNumber" INTEGER,
  "Brand" TEXT,
  "PCB" TEXT,
  "ProjectName" TEXT,
  "BeaconType" TEXT,
  "UPCA" TEXT,
  "EAN" TEXT,
  "FCCID" TEXT,
  "TAC" TEXT,
  "PartNumber" TEXT,
  "Options" TEXT,
  "BatteryYears" INTEGER,
  "CanadaIC" TEXT,
  "BodyMark" TEXT,
  "Protocols" TEXT,
  "EUNotifiedBody" TEXT
);

INSERT INTO Product VALUES
-- Tarn2 range (production page)
('Tarn2 K7M ELT', 32769, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600018', '3760123450010',
 'V7Q-T2K7M', '103;104', '1030-8001', '121.5;GNSS', 6, '4410A-T2K7M', 'T2K7M',
 'Standard Location ELT SN;Standard Location ELT AOD;Standard Location ELT ICAO', ''),
('Tarn2 T-60 ELT', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600025', '3760123450027',
 'V7Q-T2T60', '105', '1030-8002', '121.5;GNSS', 6, '4410A-T2T60', 'T2T60',
 'Standard Location ELT SN;Standard Location ELT AOD;Standard Location ELT ICAO', ''),
('Tarn2 T-60 PLB', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600032', '3760123450034',
 'V7Q-T2T60P', '103', '1030-8003', '121.5;GNSS', 6, '4410A-T2T60P', 'T2T60P',
 'Standard Location PLB SN;National Location PLB SN;User PLB SN', ''),
('Tarn2 K7M PLB', 32769, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600124', '3760123450126',
 'V7Q-T2K7MP', '106', '1030-8004', '121.5;GNSS', 6, '4410A-T2K7MP', 'T2K7MP',
 'Standard Location PLB SN;National Location PLB SN;User PLB SN', ''),
('Tarn2 K7M ELT Rotorcraft', 32769, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600131',
 '3760123450133', 'V7Q-T2K7MR', '103;104', '1030-80012', '121.5;GNSS', 6, '4410A-T2K7MR', 'T2K7MR',
 'Standard Location ELT SN;Standard Location ELT AOD;Standard Location ELT ICAO', ''),
('Tarn2 T-60 ELT Rotorcraft', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600148',
 '3760123450140', 'V7Q-T2T60R', '105', '1030-80022', '121.5;GNSS', 6, '4410A-T2T60R', 'T2T60R',
 'Standard Location ELT SN;Standard Location ELT AOD;Standard Location ELT ICAO', ''),
('Tarn2 T-60 PLB Marine', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600155', '3760123450157',
 'V7Q-T2T60M', '107', '1030-8013', '121.5;GNSS', 6, '4410A-T2T60M', 'T2T60M',
 'Standard Location PLB SN;National Location PLB SN;User PLB SN', ''),
('Tarn2 K7M PLB Marine', 32769, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600162', '3760123450164',
 'V7Q-T2K7MM', '106', '1030-8014', '121.5;GNSS', 6, '4410A-T2K7MM', 'T2K7MM',
 'Standard Location PLB SN;National Location PLB SN;User PLB SN', ''),
('Tarn2 T-60 ELT Survival', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600179',
 '3760123450171', 'V7Q-T2T60S', '105', '1031-8002', '121.5;GNSS', 6, '4410A-T2T60S', 'T2T60S',
 'Standard Location ELT SN;Standard Location ELT AOD;Standard Location ELT ICAO', ''),
('Tarn2 T-60 PLB Survival', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600186',
 '3760123450188', 'V7Q-T2T60PS', '103', '1031-8003', '121.5;GNSS', 6, '4410A-T2T60PS', 'T2T60PS',
 'Standard Location PLB SN;National Location PLB SN;User PLB SN', ''),
-- Corda EPIRB with AIS (marine factory page; the sample beacon is Z 32768). The project name is
-- "CORDA", as the marine factory page compares it: its ESN gets no checksum suffix. A product
-- takes its CSN from the pool of its family, the lowest Z number on its PCB: the CRD-2 products
-- (Z 32768 and 129) from pool Z129 (129001-129999), the LUM-1 products (Z 160 and 161) from
-- pool Z160 (160001-160999); scripts/run's ticket server also seeds pool Z161, which no sample
-- product draws from. The TAC lists cover these numbers: one TAC per 16384 serial numbers.
('Corda AIS Auto', 32768, 'Halvern', 'CRD-2', 'CORDA', 'EPIRB', '812345600049', '3760123450041',
 'V7Q-CRD2A', '251;252;254;255;256;257;258;259', '2510-0128-A', 'GNSS;AIS;121.5;AUTORELEASE', 10,
 '4410A-CRD2A', 'CRD2',
 'Standard Location EPIRB SN;National Location EPIRB SN;Standard Location MMSI', '0038'),
('Corda AIS Manual', 32768, 'Halvern', 'CRD-2', 'CORDA', 'EPIRB', '812345600056', '3760123450058',
 'V7Q-CRD2M', '251;252;254;255;256;257;258;259', '2510-0128-M', 'GNSS;AIS;121.5', 10, '4410A-CRD2M',
 'CRD2', 'Standard Location EPIRB SN;National Location EPIRB SN;Standard Location MMSI', '0038'),
('Corda Auto', 129, 'Halvern', 'CRD-2', 'CORDA', 'EPIRB', '812345600063', '3760123450065',
 'V7Q-CRD1A', '253;260;261;262;263;264;265;266', '2510-0129-A', 'GNSS;121.5;AUTORELEASE', 10,
 '4410A-CRD1A', 'CRD1', 'Standard Location EPIRB SN;Standard Location MMSI', '0038'),
('Corda Pro AIS Auto', 32768, 'Brisko', 'CRD-2', 'CORDA', 'EPIRB', '812345600070', '3760123450072',
 'V7Q-BCRD2A', '251;252;254;255;256;257;258;259', '2511-0128-A', 'GNSS;AIS;121.5;AUTORELEASE', 10,
 '4410A-BCRD2A', 'CRD2',
 'Standard Location EPIRB SN;National Location EPIRB SN;Standard Location MMSI', '0038'),
('Corda Pro Manual', 129, 'Brisko', 'CRD-2', 'CORDA', 'EPIRB', '812345600087', '3760123450089',
 'V7Q-BCRD1M', '253;260;261;262;263;264;265;266', '2511-0129-M', 'GNSS;121.5', 10, '4410A-BCRD1M',
 'CRD1', 'Standard Location EPIRB SN;Standard Location MMSI', '0038'),
-- Lumo PLB with GNSS
('Lumo PLB GNSS', 160, 'Umbrane', 'LUM-1', 'Lumo', 'PLB', '812345600094', '3760123450096',
 'V7Q-LUM1', '301;302;303;304;305;306;307;308;309;310', '3010-0160', 'GNSS;121.5', 7, '4410A-LUM1',
 'LUM1', 'Standard Location PLB SN;National Location PLB SN;User PLB SN', '0038'),
('Lumo PLB', 160, 'Halvern', 'LUM-1', 'Lumo', 'PLB', '812345600100', '3760123450102',
 'V7Q-HLUM1', '301;302;303;304;305;306;307;308;309;310', '3011-0160', 'GNSS;121.5', 7, '4410A-HLUM1',
 'LUM1', 'Standard Location PLB SN;National Location PLB SN;User PLB SN', '0038'),
('Lumo PLB Manual', 161, 'Umbrane', 'LUM-1', 'Lumo', 'PLB', '812345600117', '3760123450119',
 'V7Q-LUM1M', '301;302;303;304;305;306;307;308;309;310', '3010-0161', 'GNSS', 7, '4410A-LUM1M',
 'LUM1', 'Standard Location PLB SN;User PLB SN', '0038');
