/*
 * Makes and recognises players' tokens, and holds the hashing and hex helpers they rest on. A new
 * token is random bytes written as hex; the stored hash is taken over that text, not over the
 * bytes behind it. Hashes are returned as raw bytes in a std::string, which may contain zeros, so
 * they need Hex before being shown as text.
 */
#include "boards/Tokens.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>

namespace sw::boards {

std::optional<std::string> RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    return std::nullopt;
  return bytes;
}

// A failing random source is passed on as nothing, so no token is ever made from the zero-filled
// buffer.
std::optional<std::string> NewToken() {
  const auto bytes = RandomBytes(kTokenBytes);
  if (!bytes) return std::nullopt;
  return Hex(*bytes);
}

// Uppercase is refused although FromHex takes it: the hash is of the text, so "AB" and "ab" would
// be different tokens.
bool LooksLikeToken(std::string_view token) {
  if (token.size() != 2 * kTokenBytes) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string TokenHash(std::string_view token) { return Sha256(token); }

std::string Sha256(std::string_view bytes) {
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  // The buffer has room for the largest digest OpenSSL makes; the length HMAC reports then cuts it
  // to SHA-256's 32 bytes.
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
       reinterpret_cast<unsigned char*>(digest.data()), &length);
  digest.resize(length);
  return digest;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The bytes are read as unsigned, since a negative char would index outside the digits. Byte
  // 0xAF gives 10 and 15, so "af".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4u]);
    hex.push_back(kDigits[b & 15u]);
  }
  return hex;
}

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// "7f" becomes 7 * 16 + 15 = 127. Empty input is valid and gives an empty string, which differs
// from nothing.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = Nibble(hex[i]), low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// The result is a view into the header's text and must not outlive it. The scheme matches in
// either case, so "bearer abc" gives "abc".
std::string_view BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  if (authorization.size() < kScheme.size()) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
        std::tolower(static_cast<unsigned char>(kScheme[i])))
      return {};
  std::string_view token = authorization.substr(kScheme.size());
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  return token;
}

}  // namespace sw::boards
