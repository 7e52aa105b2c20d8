#pragma once

// Players' tokens and the hashes the service keeps of them and of replays.

#include <optional>
#include <string>
#include <string_view>

namespace sw::boards {

inline constexpr std::size_t kTokenBytes = 16;

// `count` bytes from the system's cryptographic source; nothing when it fails.
std::optional<std::string> RandomBytes(std::size_t count);
// A new token as the player is shown it once: 32 lowercase hex digits.
std::optional<std::string> NewToken();
// What the database keeps of a token: the SHA-256 of its text, 32 bytes. Tokens that are not
// 32 hex digits are answered as unknown without a look-up.
bool LooksLikeToken(std::string_view token);
std::string TokenHash(std::string_view token);

std::string Sha256(std::string_view bytes);  // 32 bytes
std::string HmacSha256(std::string_view key, std::string_view message);  // 32 bytes
std::string Hex(std::string_view bytes);     // lowercase
// The bytes of lowercase or uppercase hex; nothing for an odd length or another character.
std::optional<std::string> FromHex(std::string_view hex);

// The token of an "Authorization: Bearer TOKEN" header; empty when it has none.
std::string_view BearerToken(std::string_view authorization);

}  // namespace sw::boards
