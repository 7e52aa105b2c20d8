#pragma once

namespace sw {

// Sine, cosine and tangent and their inverse for the game and its camera. The C libraries' float versions round
// differently from one another (glibc and the web build's musl disagree in the last bit for about
// one value in a hundred), and a run must play the same everywhere; these use only arithmetic
// that IEEE 754 defines exactly, so every platform gets the same bits. Within a float's rounding
// of the true value; a huge angle is reduced less precisely but still the same everywhere.
float Sin(float radians);
float Cos(float radians);
// Both at once, sharing the reduction.
void SinCos(float radians, float& sine, float& cosine);
float Tan(float radians);
// As std::atan2, signed zeros and infinities included.
float Atan2(float y, float x);
float Atan(float t);

}  // namespace sw
