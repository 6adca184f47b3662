/*
 * Makes a picture the desktop background by trying two routes in turn. The portal route passes an
 * open file descriptor over D-Bus, then pumps a private GLib main context until the separate
 * answer arrives or a deadline passes. The GNOME route writes the file's URI to GSettings. Both
 * append their reasons to one string, so after a success by the second route it still holds why
 * the first one failed.
 */
#include "platform/DesktopWallpaper.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gio/gunixfdlist.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

// How long the portal may take to answer before the wallpaper counts as not set.
constexpr auto kPortalWait = std::chrono::seconds(5);

// Joins reasons with "; ", so two failed routes can read "no session bus; not a GNOME desktop".
// With a null why the text is dropped.
void Explain(std::string* why, const std::string& text) {
    if (why) {
        if (!why->empty()) *why += "; ";
        *why += text;
    }
}

// Takes over the error and frees it, so callers must not use it afterwards. A null error, or one
// without a message, leaves just the text of what.
void ExplainError(std::string* why, const char* what, GError* error) {
    Explain(why, std::string(what) + (error && error->message ? std::string(": ") + error->message : ""));
    if (error) g_error_free(error);
}

// Runs on the thread that waits in SetThroughPortal, from inside its g_main_context_iteration. It
// stores the answer in the atomic that data points to, which ends the wait there: 0 means the
// wallpaper was set, anything else counts as a refusal.
void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &code, &results);
    if (results) g_variant_unref(results);
    static_cast<std::atomic<int>*>(data)->store(int(code));
}

} // namespace

bool DesktopWallpaper::SetWallpaper(const std::string& path, std::string* why) {
    if (SetThroughPortal(path, why)) return true;
    return SetThroughGnome(path, why);
}

bool DesktopWallpaper::SetThroughPortal(const std::string& path, std::string* why) {
    // Only a running session bus: GIO would otherwise start a bus of its own.
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    bool haveBus = (address && *address) || (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0);
    if (!haveBus) {
        Explain(why, "no session bus");
        return false;
    }
    GError* error = nullptr;
    // Must be pushed before the subscription is made: GDBus delivers a signal to the context that
    // was the thread's default at that moment, and the wait loop pumps only this one.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    bool ok = false;
    if (!bus) {
        ExplainError(why, "no session bus", error);
    } else {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The
        // portal gets this descriptor and not the path.
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            Explain(why, "the file cannot be opened");
        } else {
            static std::atomic<int> counter{0};
            // Process id and counter give each call its own token, so a late answer to an earlier
            // request does not match this one's path.
            std::string token = "tessaline" + std::to_string(getpid()) + "_" + std::to_string(++counter);
            std::string sender = g_dbus_connection_get_unique_name(bus) ? g_dbus_connection_get_unique_name(bus) : "";
            // The portal derives the request path from the caller's bus name, without the colon
            // and with dots as underscores: ":1.42" becomes "1_42". Any other spelling would miss
            // the answer.
            if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
            for (char& c : sender)
                if (c == '.') c = '_';
            std::string request = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
            std::atomic<int> response{-1};
            // Subscribes before the call, since the portal may answer as soon as it has the
            // request. No match rule is registered with the bus; a signal addressed directly to
            // this connection needs none.
            guint subscription = g_dbus_connection_signal_subscribe(
                bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response", request.c_str(),
                nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, OnResponse, &response, nullptr);
            GUnixFDList* fds = g_unix_fd_list_new();
            int index = g_unix_fd_list_append(fds, fd, &error);
            // The list holds its own duplicate of the descriptor, so this one can be closed
            // whether or not the append worked.
            close(fd);
            if (index < 0) {
                ExplainError(why, "the file cannot be passed", error);
            } else {
                GVariantBuilder options;
                g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
                g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
                g_variant_builder_add(&options, "{sv}", "show-preview", g_variant_new_boolean(FALSE));
                g_variant_builder_add(&options, "{sv}", "set-on", g_variant_new_string("background"));
                // The reply only says that the request was taken; the outcome comes later as the
                // Response signal. The "h" argument is the descriptor's index in fds, not its
                // number. The call itself may take up to 3000 ms.
                GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
                    bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                    "org.freedesktop.portal.Wallpaper", "SetWallpaperFile",
                    g_variant_new("(sha{sv})", "", index, &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                    3000, fds, nullptr, nullptr, &error);
                if (!reply) {
                    ExplainError(why, "the desktop portal did not take the wallpaper", error);
                } else {
                    g_variant_unref(reply);
                    auto deadline = std::chrono::steady_clock::now() + kPortalWait;
                    // Iterates without blocking so that the deadline holds even if no signal
                    // comes, and sleeps 10 ms when idle to avoid spinning. The caller's thread is
                    // held all this time, up to 5 seconds after the reply.
                    while (response.load() < 0 && std::chrono::steady_clock::now() < deadline) {
                        if (!g_main_context_iteration(context, FALSE))
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    int code = response.load();
                    ok = code == 0;
                    if (code < 0) Explain(why, "the desktop portal did not answer");
                    else if (code != 0) Explain(why, "the desktop portal refused the wallpaper");
                }
            }
            g_object_unref(fds);
            // Has to happen before response goes out of scope, because the handler writes through
            // its address.
            g_dbus_connection_signal_unsubscribe(bus, subscription);
        }
        g_object_unref(bus);
    }
    // Runs what is still queued on the private context, such as GDBus clean-up of the
    // subscription, before the context is released.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return ok;
}

bool DesktopWallpaper::SetThroughGnome(const std::string& path, std::string* why) {
    // The setting only shows on a desktop that reads it.
    const char* desktop = getenv("XDG_CURRENT_DESKTOP");
    // The variable may hold several names, as in "ubuntu:GNOME", hence the search for a part of
    // the text.
    std::string session = desktop ? desktop : "";
    if (session.find("GNOME") == std::string::npos && session.find("Unity") == std::string::npos &&
        session.find("Budgie") == std::string::npos) {
        Explain(why, "not a GNOME desktop");
        return false;
    }
    // The lookup gives null for a schema that is not installed, whereas g_settings_new would end
    // the process.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema) {
        Explain(why, "no GNOME background setting");
        return false;
    }
    // Without a real settings backend a write would only change memory.
    GSettingsBackend* backend = g_settings_backend_get_default();
    bool memory = backend && std::string(G_OBJECT_TYPE_NAME(backend)) == "GMemorySettingsBackend";
    if (backend) g_object_unref(backend);
    if (memory) {
        g_settings_schema_unref(schema);
        Explain(why, "no settings backend for the GNOME background");
        return false;
    }
    GError* error = nullptr;
    // Needs an absolute path; GLib gives an error for a relative one.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        g_settings_schema_unref(schema);
        ExplainError(why, "the file has no URI", error);
        return false;
    }
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    bool ok = g_settings_set_string(settings, "picture-uri", uri);
    // GSettings ends the process when a key is not in the schema, so the dark picture and the
    // options are looked up before they are written. The first failed write skips the rest.
    if (ok && g_settings_schema_has_key(schema, "picture-uri-dark"))
        ok = g_settings_set_string(settings, "picture-uri-dark", uri);
    if (ok && g_settings_schema_has_key(schema, "picture-options"))
        ok = g_settings_set_string(settings, "picture-options", "zoom");
    // Setting a key returns before the backend has stored it; this waits until the pending writes
    // are done.
    g_settings_sync();
    if (!ok) Explain(why, "the GNOME background setting was not written");
    g_object_unref(settings);
    g_free(uri);
    g_settings_schema_unref(schema);
    return ok;
}

// Asks for display 0 and needs SDL's video part to be running already; it is not started here. On
// false, width and height keep their old values.
bool DesktopWallpaper::GetDesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    if (mode.w <= 0 || mode.h <= 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

} // namespace plat
