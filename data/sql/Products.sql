-- Sample product catalogue (table Product of Products.db), built into Products.db by the
-- build. Z numbers are the beacons' product/beacon_model_code in decimal: the simulator's
-- sample beacon (layout default 0x0080 in NVRAM byte order, model code 0x8000) is Z 32768; the
-- Tarn2 range lies above 0x7FFF (0x8001 K7M, 0x8002 T-60).
-- TAC and Protocols are lists separated by ';'.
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
 'ELT Serial;ELT Aircraft Address;ELT 24-bit Address', ''),
('Tarn2 T-60 ELT', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'ELT', '812345600025', '3760123450027',
 'V7Q-T2T60', '105', '1030-8002', '121.5;GNSS', 6, '4410A-T2T60', 'T2T60',
 'ELT Serial;ELT Aircraft Address;ELT 24-bit Address', ''),
('Tarn2 T-60 PLB', 32770, 'Selka', 'T2-MAIN', 'Tarn2', 'PLB', '812345600032', '3760123450034',
 'V7Q-T2T60P', '103', '1030-8003', '121.5;GNSS', 6, '4410A-T2T60P', 'T2T60P',
 'PLB Serial;Standard Location PLB;National Location PLB', ''),
-- Corda EPIRB with AIS (marine factory page; the sample beacon is Z 32768)
('Corda AIS Auto', 32768, 'Halvern', 'CRD-2', 'Corda', 'EPIRB', '812345600049', '3760123450041',
 'V7Q-CRD2A', '251;252', '2510-0128-A', 'GNSS;AIS;121.5;AUTORELEASE', 10, '4410A-CRD2A', 'CRD2',
 'Standard Location EPIRB;National Location EPIRB;Maritime MMSI', '0038'),
('Corda AIS Manual', 32768, 'Halvern', 'CRD-2', 'Corda', 'EPIRB', '812345600056', '3760123450058',
 'V7Q-CRD2M', '251;252', '2510-0128-M', 'GNSS;AIS;121.5', 10, '4410A-CRD2M', 'CRD2',
 'Standard Location EPIRB;National Location EPIRB;Maritime MMSI', '0038'),
('Corda Auto', 129, 'Halvern', 'CRD-2', 'Corda', 'EPIRB', '812345600063', '3760123450065',
 'V7Q-CRD1A', '253', '2510-0129-A', 'GNSS;121.5;AUTORELEASE', 10, '4410A-CRD1A', 'CRD1',
 'Standard Location EPIRB;Maritime MMSI', '0038'),
('Brisko Corda AIS Auto', 32768, 'Brisko', 'CRD-2', 'Corda', 'EPIRB', '812345600070',
 '3760123450072', 'V7Q-BCRD2A', '251;252', '2511-0128-A', 'GNSS;AIS;121.5;AUTORELEASE', 10,
 '4410A-BCRD2A', 'CRD2', 'Standard Location EPIRB;National Location EPIRB;Maritime MMSI', '0038'),
('Brisko Corda Manual', 129, 'Brisko', 'CRD-2', 'Corda', 'EPIRB', '812345600087', '3760123450089',
 'V7Q-BCRD1M', '253', '2511-0129-M', 'GNSS;121.5', 10, '4410A-BCRD1M', 'CRD1',
 'Standard Location EPIRB;Maritime MMSI', '0038'),
-- Lumo PLB with GNSS
('Lumo PLB GNSS', 160, 'Umbrane', 'LUM-1', 'Lumo', 'PLB', '812345600094', '3760123450096',
 'V7Q-LUM1', '301', '3010-0160', 'GNSS;121.5', 7, '4410A-LUM1', 'LUM1',
 'Standard Location PLB;National Location PLB;PLB Serial', '0038'),
('Halvern Lumo PLB', 160, 'Halvern', 'LUM-1', 'Lumo', 'PLB', '812345600100', '3760123450102',
 'V7Q-HLUM1', '301', '3011-0160', 'GNSS;121.5', 7, '4410A-HLUM1', 'LUM1',
 'Standard Location PLB;National Location PLB;PLB Serial', '0038'),
('Umbrane Lumo PLB Manual', 161, 'Umbrane', 'LUM-1', 'Lumo', 'PLB', '812345600117',
 '3760123450119', 'V7Q-LUM1M', '301;302', '3010-0161', 'GNSS', 7, '4410A-LUM1M', 'LUM1',
 'Standard Location PLB;PLB Serial', '0038');
