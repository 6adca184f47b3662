/*
 * Turns failed device result codes into readable text and passes that text to a writer.
 * CheckD3DResult is the path through it: it looks up the text, drops a repeat of the last report
 * within the same frame, and calls either the writer set by the application or DefaultWriter. The
 * writer, last text and frame counter are shared state guarded by gMutex. D3DResultNewFrame has to
 * be called once per frame, or a lasting failure is reported only the first time.
 */
#include "display/D3DResult.h"

#include <cstdio>
#include <mutex>

#include "platform/SettingsStore.h"

namespace {

struct Entry {
    uint32_t code;
    const char* text;
};

const Entry kTexts[] = {
    {0x00000000, "No error occurred."},
    {0x88760818, "The pixel format of the texture surface is not valid."},
    {0x88760819, "The device does not support a specified texture-blending operation for color values."},
    {0x8876081A, "The device does not support a specified texture-blending argument for color values."},
    {0x8876081B, "The device does not support a specified texture-blending operation for the alpha channel."},
    {0x8876081C, "The device does not support a specified texture-blending argument for the alpha channel."},
    {0x8876081D, "The application is requesting more texture-filtering operations than the device supports."},
    {0x8876081E, "The current texture filters cannot be used together."},
    {0x8876081F, "The device does not support the specified texture factor value."},
    {0x88760821, "The currently set render states cannot be used together."},
    {0x88760822, "The device does not support the specified texture filter."},
    {0x88760826,
     "The current textures cannot be used simultaneously. This generally occurs when a multitexture device "
     "requires that all palletized textures simultaneously enabled also share the same palette."},
    {0x88760827, "Internal driver error."},
    {0x88760866, "The requested item was not found."},
    {0x88760867, "There is more data available than the specified buffer size can hold."},
    {0x88760868, "The device is lost and cannot be restored at the current time, so rendering is not possible."},
    {0x88760869, "The device cannot be reset."},
    {0x8876086A, "This device does not support the queried technique."},
    {0x8876086B, "The requested device type is not valid."},
    {0x8876086C, "The method call is invalid. For example, a method's parameter may have an invalid value."},
    {0x88760B59, "The data is invalid."},
    {0x8876017C, "Direct3D does not have enough display memory to perform the operation."},
    {0x80070057, "An invalid parameter was passed to the returning function "},
    {0x8007000E, "Direct3D could not allocate sufficient memory to complete the call."},
    {0x80004002, "DSERR_NOINTERFACE"},
    {0x80004005, "DSERR_GENERIC"},
    {0x80040110, "DSERR_NOAGGREGATION"},
    {0x8878000A, "DSERR_ALLOCATED"},
    {0x8878001E, "DSERR_CONTROLUNAVAIL"},
    {0x88780032, "DSERR_INVALIDCALL"},
    {0x88780046, "DSERR_PRIOLEVELNEEDED"},
    {0x88780064, "DSERR_BADFORMAT"},
    {0x88780078, "DSERR_NODRIVER"},
    {0x88780082, "DSERR_ALREADYINITIALIZED"},
    {0x88780096, "DSERR_BUFFERLOST"},
    {0x887800A0, "DSERR_OTHERAPPHASPRIO"},
    {0x887800AA, "DSERR_UNINITIALIZED"},
};

std::mutex gMutex;
D3DResultWriter gWriter;
bool gWriterSet = false;
std::string gLastText;
// The all-ones start differs from frame 0, so nothing counts as already reported in the first
// frame.
uint64_t gFrame = 0, gLastFrame = ~uint64_t(0);

// The application's key in the user's settings store; a sub-key before the
// last backslash of the value name is appended to it.
bool DefaultWriter(const std::string& valueName, const std::string& text) {
    std::string key = "SOFTWARE\\Tevrin\\Tessaline", name = valueName;
    // For "Test3D\RuntimeError" the key gains "\Test3D" and the name becomes "RuntimeError". A
    // name without a backslash stays directly under the base key.
    size_t cut = valueName.rfind('\\');
    if (cut != std::string::npos) {
        key += "\\" + valueName.substr(0, cut);
        name = valueName.substr(cut + 1);
    }
    // A failure repeated every frame leaves the file alone.
    std::string stored;
    plat::SettingsStore& store = plat::SettingsStore::User();
    if (store.ReadString(key, name, stored) && stored == text) return true;
    return store.WriteString(key, name, text);
}

}  // namespace

std::string DirectXResultText(int32_t result) {
    for (const Entry& e : kTexts)
        if (e.code == uint32_t(result)) return e.text;
    // Codes missing from the table come back as bare lower-case hex, such as "8876017d". At most 8
    // digits and the terminator are needed, so 16 bytes suffice.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", unsigned(uint32_t(result)));
    return buf;
}

bool CheckD3DResult(int32_t result, const char* operation) {
    // Failure codes have the top bit set, so 0x88760868 is negative as an int32_t.
    if (result >= 0) return false;
    std::string text = std::string(operation) + ": " + DirectXResultText(result);
    D3DResultWriter writer;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Only the latest text is remembered: the reports A, B, A within one frame reach the
        // writer three times.
        if (text == gLastText && gFrame == gLastFrame) return true;
        gLastText = text;
        gLastFrame = gFrame;
        // The writer is copied under the lock but called after its release. A slow write then
        // blocks no other thread, and a writer that reports a failure itself does not deadlock on
        // this non-recursive mutex.
        writer = gWriterSet ? gWriter : D3DResultWriter(DefaultWriter);
    }
    writer("Test3D\\RuntimeError", text);  // a failed write is ignored
    return true;
}

void SetD3DResultWriter(D3DResultWriter writer) {
    std::lock_guard<std::mutex> lock(gMutex);
    gWriter = std::move(writer);
    // Passing an empty function brings DefaultWriter back.
    gWriterSet = bool(gWriter);
}

void D3DResultNewFrame() {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gFrame;
}
