/*
 * Loads the built shared library with dlopen and calls its decoder through the exported symbol
 * name, so that both the name and the call are checked from outside the library.
 */
#include "test_support.h"

#include "HexIdCoderInterface.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

TEST(Export, DecodeHexIdFromTheSharedLibrary)
{
    const char *bin = std::getenv("VESSORA_BIN_DIR");
    // A std::string must not be built from a null pointer, so the test stops here when the
    // variable is unset.
    ASSERT_NE(bin, nullptr);
    const std::string path = std::string(bin) + "/libHexIdCoder.so";
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto decode = reinterpret_cast<DecodeHexIdFn>(dlsym(lib, HexIdCoderPlugin::decodeHexIdName));
    ASSERT_NE(decode, nullptr);

    installRealCountryFile();
    // The function hands over a list that the caller must delete, so each result goes straight
    // into a unique_ptr.
    std::unique_ptr<QStringList> lines(decode(QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->first(), QStringLiteral("232 - United Kingdom"));
    EXPECT_EQ(lines->last(), QStringLiteral("15 Hex: 1D0C9082CEFFBFF"));
    std::unique_ptr<QStringList> bad(decode(QString()));
    EXPECT_EQ(*bad, QStringList{QStringLiteral("Hex ID not provided")});
    removeCountryFile();
    // The library stays loaded, as in the program.
}
