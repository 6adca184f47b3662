/*
 * Checks the multipart form that carries a crash report, from its exact bytes to a real post to a
 * local test server. MakeUpload supplies a filled-in report, and the request built from it is
 * either compared whole, with a fixed boundary, or taken apart again by FormParts. Reading the
 * parts back shows what a receiver would see, whatever boundary was chosen.
 */
#include "app/CrashUpload.h"
#include "app/HTTPTransfer.h"
#include "app/TestHttpServer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Sets neither extra fields nor an attachment, so the form has five parts: prod, version,
// usertext, errortitle and errortext. The count in the forging test depends on this.
CrashUpload MakeUpload() {
    CrashUpload upload;
    upload.mProductName = "Tessaline";
    upload.mVersion = "v1.1";
    upload.mUserText = "it broke";
    upload.mTitle = "Exception at 0002:00000010";
    upload.mReport = "Exception: Access Violation\r\n";
    return upload;
}

// The form's parts by name, split at the boundary the request declares.
std::map<std::string, std::string> FormParts(const std::string& request) {
    std::map<std::string, std::string> parts;
    const std::string key = "boundary=";
    size_t at = request.find(key);
    // The boundary is taken up to the end of its header line, so it must be the last item there.
    std::string boundary = request.substr(at + key.size(), request.find("\r\n", at) - at - key.size());
    std::string body = request.substr(request.find("\r\n\r\n") + 4);
    std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    // The closing delimiter is followed by "--" instead of a line end, which stops the loop.
    while (pos != std::string::npos && body.compare(pos + delimiter.size(), 2, "--") != 0) {
        size_t start = pos + delimiter.size() + 2;
        size_t next = body.find(delimiter, start);
        // Start lies past the "\r\n" after the delimiter. The "\r\n" before the next delimiter
        // belongs to that delimiter and not to the value, hence the minus 2.
        std::string part = body.substr(start, next - start - 2);
        // The first match counts: an attachment's "filename=" contains the same letters but comes
        // after the name. The 6 is the length of name=" with its quote.
        size_t nameAt = part.find("name=\"") + 6;
        std::string name = part.substr(nameAt, part.find('"', nameAt) - nameAt);
        // A later part replaces an earlier one of the same name, so a forged "prod" would show up
        // as a changed value.
        parts[name] = part.substr(part.find("\r\n\r\n") + 4);
        pos = next;
    }
    return parts;
}

TEST(CrashUploadTest, RequestIsTheMultipartFormOfTheReport) {
    CrashUpload upload = MakeUpload();
    upload.mFields["alpha"] = "1";
    upload.mHasAttachment = true;
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after "bin". The zero must reach the body unchanged.
    upload.mAttachment = std::string("bin\0ary", 7);
    const std::string b = "BOUNDARY";
    std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"alpha\"\r\n\r\n1\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nTessaline\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\nv1.1\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\n" +
                       "Exception at 0002:00000010\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\n" +
                       "Exception: Access Violation\r\n\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"kelvor.dmo\"\r\n" +
                       "Content-Type: application/octet-stream\r\n\r\n" + std::string("bin\0ary", 7) + "\r\n" +
                       "--" + b + "--\r\n";
    // Content-Length counts only the body, so it is taken from the finished body after the blank
    // line.
    std::string expected = "POST /deluxe_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                           "\r\nUser-Agent: Mozilla/4.0 (compatible; kelvor)\r\nHost: crash.example:8080\r\n" +
                           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    EXPECT_EQ(upload.BuildRequest("crash.example:8080", b), expected);
}

TEST(CrashUploadTest, UserTextCannotForgeFormFields) {
    CrashUpload upload = MakeUpload();
    // The old fixed boundary, followed by a forged "prod" part.
    upload.mUserText = "x\r\n--" + std::string(27, '-') + "7d3e1f30eec\r\n" +
                       "Content-Disposition: form-data; name=\"prod\"\r\n\r\nForged";
    // Repeated so that a boundary that differs from call to call is tried more than once.
    for (int i = 0; i < 20; ++i) {
        std::string boundary = upload.ChooseBoundary();
        EXPECT_EQ(upload.mUserText.find(boundary), std::string::npos);
        auto parts = FormParts(upload.BuildRequest("host", boundary));
        // If the user's text could split the form, "prod" would read "Forged" and "usertext" would
        // end after "x".
        EXPECT_EQ(parts["prod"], "Tessaline");
        EXPECT_EQ(parts["usertext"], upload.mUserText);
        EXPECT_EQ(parts.size(), 5u);
    }
}

TEST(CrashUploadTest, OnlyPlainHostsAreEndpoints) {
    // Ports run from 1 to 65535, so both neighbours, 0 and 65536, are refused, as is a colon with
    // no number. The host is copied into the Host header line, where a line break would start a
    // header of its own.
    const std::pair<const char*, bool> cases[] = {
        {"crash.example.com", true}, {"127.0.0.1:8080", true}, {"host:65535", true},
        {"", false}, {"host:", false}, {"host:0", false}, {"host:65536", false}, {"host:80x", false},
        {"evil\r\nX-Injected: 1", false}, {"a b", false}, {"host/path", false}, {"-host", false},
    };
    for (const auto& [host, valid] : cases) EXPECT_EQ(CrashUpload::IsValidHost(host), valid) << host;
}

TEST(CrashUploadTest, PostSendsTheRequestToTheServer) {
    TestHttpServer server({{TestHttpServer::Action::kRespond, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}});
    CrashUpload upload = MakeUpload();
    HTTPTransfer transfer;
    ASSERT_TRUE(upload.PostCrashReport(transfer, server.HostPort()));
    // The post goes on after the call returns, so the result code and the server's list are read
    // only after this wait.
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_NE(request.find("\r\nHost: " + server.HostPort() + "\r\n"), std::string::npos);
    auto parts = FormParts(request);
    EXPECT_EQ(parts["errortext"], upload.mReport);
    EXPECT_EQ(parts["errortitle"], upload.mTitle);
    // A host that fails the check makes the call answer false.
    EXPECT_FALSE(upload.PostCrashReport(transfer, "bad host"));
}

}  // namespace
