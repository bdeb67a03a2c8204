#include "app/qt/waylandseat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dlfcn.h>

namespace cvt::app {

namespace {

// Wayland's client library is loaded at run time: the program needs no
// development files for it, and runs where it is not installed. These are
// its stable C entry points; the two requests it otherwise inlines from its
// headers are spelt out below.
struct wl_display;
struct wl_proxy;
struct wl_interface;

using Connect = wl_display* (*)(const char*);
using Disconnect = void (*)(wl_display*);
using Roundtrip = int (*)(wl_display*);
using MarshalConstructor = wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, ...);
using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
using Destroy = void (*)(wl_proxy*);

// wl_registry's events, in their order.
struct RegistryListener {
    void (*global)(void* data, wl_proxy* registry, uint32_t name, const char* interface,
                   uint32_t version);
    void (*globalRemove)(void* data, wl_proxy* registry, uint32_t name);
};

constexpr uint32_t DisplayGetRegistry = 1;  // wl_display's request number

bool usesWayland()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return std::string_view(platform).starts_with("wayland");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return session && std::string_view(session) == "wayland";
}

// False only when the compositor answers and lists no seat.
bool compositorHasSeat()
{
    void* lib = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return true;
    const auto connect = reinterpret_cast<Connect>(::dlsym(lib, "wl_display_connect"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(lib, "wl_display_disconnect"));
    const auto roundtrip = reinterpret_cast<Roundtrip>(::dlsym(lib, "wl_display_roundtrip"));
    const auto marshal =
        reinterpret_cast<MarshalConstructor>(::dlsym(lib, "wl_proxy_marshal_constructor"));
    const auto addListener = reinterpret_cast<AddListener>(::dlsym(lib, "wl_proxy_add_listener"));
    const auto destroy = reinterpret_cast<Destroy>(::dlsym(lib, "wl_proxy_destroy"));
    const auto* registryInterface =
        static_cast<const wl_interface*>(::dlsym(lib, "wl_registry_interface"));
    bool hasSeat = true;
    wl_display* display = nullptr;
    if (connect && disconnect && roundtrip && marshal && addListener && destroy &&
        registryInterface && (display = connect(nullptr))) {
        wl_proxy* registry = marshal(reinterpret_cast<wl_proxy*>(display), DisplayGetRegistry,
                                     registryInterface, nullptr);
        bool seatSeen = false;
        static const RegistryListener listener{
            [](void* data, wl_proxy*, uint32_t, const char* interface, uint32_t) {
                if (std::strcmp(interface, "wl_seat") == 0)
                    *static_cast<bool*>(data) = true;
            },
            [](void*, wl_proxy*, uint32_t) {}};
        if (registry &&
            addListener(registry, reinterpret_cast<void (**)(void)>(
                                      const_cast<RegistryListener*>(&listener)),
                        &seatSeen) == 0 &&
            roundtrip(display) >= 0)
            hasSeat = seatSeen;
        if (registry)
            destroy(registry);
        disconnect(display);
    }
    ::dlclose(lib);
    return hasSeat;
}

}  // namespace

void guardAgainstSeatlessWayland()
{
    const char* chosen = std::getenv("QT_IM_MODULE");
    if ((chosen && *chosen) || !usesWayland())
        return;
    // A socket the compositor handed over is the one connection this
    // program gets: the client library takes it out of the environment on
    // connecting and closes it on disconnecting, and a second client on the
    // same socket would clash with Qt's objects. It is left to Qt, unprobed.
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed && *handed)
        return;
    if (!compositorHasSeat())
        ::setenv("QT_IM_MODULE", "none", 1);
}

}  // namespace cvt::app
