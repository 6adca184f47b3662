#pragma once
// Reporting of failed device calls: the operation text and the error text
// go to the settings value "Test3D\RuntimeError".
#include <cstdint>
#include <functional>
#include <string>

// False for success codes; otherwise stores operation + ": " + the error
// text and returns true. A repeat of the stored text within one frame is
// not written again.
bool CheckD3DResult(int32_t result, const char* operation);
std::string DirectXResultText(int32_t result);

// Where reports are written: (value name "Test3D\RuntimeError", text) ->
// success. The application sets its registry layer here; the default
// writes to the user's settings store under SOFTWARE\Tevrin\Tessaline.
using D3DResultWriter = std::function<bool(const std::string& valueName, const std::string& text)>;
void SetD3DResultWriter(D3DResultWriter writer);
// Starts a new frame for the repeat rule.
void D3DResultNewFrame();
