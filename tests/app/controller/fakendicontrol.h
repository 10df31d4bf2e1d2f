// Reaching the stand-in NDI runtime's test controls, and device records by name.
#pragma once

#include <QByteArray>
#include <QString>

#include <dlfcn.h>

#include "app/controller/audio/teskaudiodevice.h"

// A control function of the stand-in runtime the process has loaded (NDI_RUNTIME_DIR_V5); null
// while the runtime is not loaded.
template <typename F> F fakeControl(const char *name)
{
    const QByteArray path = qgetenv("NDI_RUNTIME_DIR_V5") + "/libndi.so.5";
    void *handle = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

inline TeskAudioDevice named(const QString &name)
{
    TeskAudioDevice d(true);
    d.name = name;
    return d;
}
