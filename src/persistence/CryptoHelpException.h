#pragma once
// The error of Encryption::DecryptFile: "File destroyed" or "File size mismatch".

#include <stdexcept>

namespace Norra::Toolbox {

class CryptoHelpException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Norra::Toolbox
