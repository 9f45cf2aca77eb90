#include "app/DisplayLossWatch.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <utility>

namespace tw_app
{
namespace
{
// Xlib's handler type, without Xlib's headers: the program reaches Xlib only through JUCE,
// which loads it at run time, so it is looked up the same way.
using IOErrorHandler = int (*) (void*);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

std::function<void()>* lostCallback = nullptr;
IOErrorHandler previousHandler = nullptr;

SetIOErrorHandler findSetter()
{
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr)
        return nullptr;
    auto* setter = reinterpret_cast<SetIOErrorHandler> (::dlsym (x11, "XSetIOErrorHandler"));
    ::dlclose (x11);
    return setter;
}

int onIOError (void*)
{
    if (lostCallback != nullptr && *lostCallback)
        (*std::exchange (lostCallback, nullptr))();
    // Xlib would call exit() as soon as this returns, running static destructors while JUCE's
    // threads still run. The state is saved; end here, with the status Xlib gives.
    std::fflush (nullptr);
    ::_exit (1);
}
} // namespace

DisplayLossWatch::DisplayLossWatch (std::function<void()> onLost)
{
    if (auto* setter = findSetter())
    {
        lostCallback = new std::function<void()> (std::move (onLost));
        previousHandler = setter (onIOError);
    }
}

DisplayLossWatch::~DisplayLossWatch()
{
    if (auto* setter = findSetter())
        if (lostCallback != nullptr || previousHandler != nullptr)
            setter (previousHandler);
    delete std::exchange (lostCallback, nullptr);
    previousHandler = nullptr;
}

} // namespace tw_app
