#pragma once
// The pinned public key of the report server, from the settings profile's "pinning" entry:
//   {"publicKey": "<upper-case hex>"}        the key itself (production)
//   {"publicKeyFile": "<path>"}              a file holding it on one line, such as the pin file the
//                                            local services write (dev); "$XDG_DATA_HOME" (the XDG
//                                            default when unset) and a leading "~" are expanded
//                                            when the file is read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace net {

/// Main thread. The pin, or nothing with the reason in `error` (also logged as an error line)
/// when the setting is missing, the file cannot be read, or the text is not upper-case hex.
std::optional<std::string> LoadPinnedPublicKey(std::string* error = nullptr);

// Expands "$XDG_DATA_HOME", "$HOME" and a leading "~" in a path from the settings.
std::filesystem::path ExpandSettingsPath(std::string_view path);

}  // namespace net
