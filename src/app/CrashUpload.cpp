/*
 * Checks the endpoint, packs the report into a multipart form and hands the finished request to an
 * HTTPTransfer. PostCrashReport runs the steps in order: validate the host, choose a boundary that
 * the data does not contain, then build the body before the headers, because Content-Length needs
 * its size.
 */
#include "app/CrashUpload.h"

#include "app/HTTPTransfer.h"

#include <random>

namespace {

const char kBoundaryStart[] = "---------------------------";

// The name is put between quotes in a part's header, so quotes, backslashes and line breaks would
// break that header. Fields with such names are skipped.
bool IsFieldName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\') return false;
    return true;
}

void AddPart(std::string& body, const std::string& boundary, const std::string& name, const std::string& value) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

}  // namespace

bool CrashUpload::IsValidHost(const std::string& host) {
    // Without a colon this is npos, and substr then takes the whole text as the name.
    size_t colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    if (colon == std::string::npos) return true;
    std::string port = host.substr(colon + 1);
    // At most five digits keeps stoi within int; 99999 gets that far and is turned down by the
    // range check.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int value = std::stoi(port);
    return value >= 1 && value <= 65535;
}

// The attachment is searched only when it will be sent.
bool CrashUpload::Contains(const std::string& boundary) const {
    auto in = [&boundary](const std::string& text) { return text.find(boundary) != std::string::npos; };
    for (const auto& [name, value] : mFields)
        if (in(name) || in(value)) return true;
    return in(mProductName) || in(mVersion) || in(mUserText) || in(mTitle) || in(mReport) ||
           (mHasAttachment && in(mAttachment));
}

std::string CrashUpload::ChooseBoundary() const {
    std::random_device device;
    std::mt19937_64 random(device());
    static const char kDigits[] = "0123456789abcdef";
    for (;;) {
        std::string boundary = kBoundaryStart;
        uint64_t bits = random();
        // Takes four bits per character, lowest first, so 16 characters use up the 64 random bits.
        for (int i = 0; i < 16; ++i, bits >>= 4) boundary += kDigits[bits & 0xF];
        if (!Contains(boundary)) return boundary;
    }
}

std::string CrashUpload::BuildRequest(const std::string& host, const std::string& boundary) const {
    std::string body;
    for (const auto& [name, value] : mFields)
        if (IsFieldName(name)) AddPart(body, boundary, name, value);
    AddPart(body, boundary, "prod", mProductName);
    AddPart(body, boundary, "version", mVersion);
    // Cut by bytes, not characters, at kMaxUserText.
    AddPart(body, boundary, "usertext", mUserText.substr(0, kMaxUserText));
    AddPart(body, boundary, "errortitle", mTitle);
    AddPart(body, boundary, "errortext", mReport);
    if (mHasAttachment) {
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"kelvor.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                mAttachment + "\r\n";
    }
    // The two extra dashes at the end mark the last boundary of the form.
    body += "--" + boundary + "--\r\n";

    std::string request = "POST /deluxe_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=";
    request += boundary;
    request += "\r\nUser-Agent: Mozilla/4.0 (compatible; kelvor)\r\n";
    request += "Host: " + host + "\r\n";
    // Counts the body alone, closing boundary included.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n";
    return request + body;
}

bool CrashUpload::PostCrashReport(HTTPTransfer& transfer, const std::string& host) const {
    if (!IsValidHost(host)) return false;
    transfer.SendRequestText(host, BuildRequest(host, ChooseBoundary()));
    return true;
}
