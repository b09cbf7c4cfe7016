#include "UOdbcCancel.h"

#include <dlfcn.h>

#include <cstring>

namespace records {

namespace {
// SQLRETURN SQLCancel(SQLHSTMT) of the driver manager that the QODBC plug-in has loaded.
using CancelFunction = short (*)(void *statement);

CancelFunction driverManagerCancel()
{
    static const CancelFunction cancel = [] {
        void *manager = dlopen("libodbc.so.2", RTLD_NOW | RTLD_NOLOAD);
        return manager ? reinterpret_cast<CancelFunction>(dlsym(manager, "SQLCancel")) : nullptr;
    }();
    return cancel;
}
}

void cancelOdbcStatement(const QVariant &statementHandle)
{
    // Qt gives the handle as a pointer ("void*"; older versions: "SQLHANDLE").
    const char *type = statementHandle.typeName();
    if (!type || (std::strcmp(type, "void*") != 0 && std::strcmp(type, "SQLHANDLE") != 0))
        return;
    void *statement = *static_cast<void *const *>(statementHandle.constData());
    CancelFunction cancel = driverManagerCancel();
    if (statement && cancel)
        cancel(statement);
}

}
