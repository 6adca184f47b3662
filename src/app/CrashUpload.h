// The crash report upload: an HTTP/1.1 multipart form posted to the submit
// endpoint through an HTTPTransfer.
#pragma once

#include <map>
#include <string>

class HTTPTransfer;

class CrashUpload {
public:
    static constexpr size_t kMaxUserText = 8192;

    std::map<std::string, std::string> mFields;  // the application's extra fields
    std::string mProductName;
    std::string mVersion;
    std::string mUserText;
    std::string mTitle;
    std::string mReport;
    bool mHasAttachment = false;
    std::string mAttachment;  // the attached file's bytes

    // A plain host name or address, optionally ":" and a port.
    static bool IsValidHost(const std::string& host);

    // A boundary that occurs in no part of the form.
    std::string ChooseBoundary() const;
    std::string BuildRequest(const std::string& host, const std::string& boundary) const;
    // Builds the request anew and starts sending it to host.
    // False, sending nothing, when host is not a valid endpoint.
    bool PostCrashReport(HTTPTransfer& transfer, const std::string& host) const;

private:
    bool Contains(const std::string& boundary) const;
};
