// Loads an effect body from arbitrary bytes, then plays blocks through the
// effect while replaying arbitrary page and controller changes.
// Input: [type selector][rate selector][body ...][events ...]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "ui/Widget.h"

namespace {
constexpr size_t BLOCK = 176;
constexpr int RATES[] = {22050, 44100};
constexpr int32_t LOUD[] = {2147483647, -2147483647 - 1, 32767, -32768, 0, 1000000000, -1};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int type = 1 + data[0] % 8;
  std::unique_ptr<CEffect> effect(CreateEffect(type));
  if (!effect || !effect->SetSampleRate(RATES[data[1] & 1])) return 0;

  FILE* body = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "rb");
  if (!body) return 0;
  effect->Load(body);
  const long used = ftell(body);
  fclose(body);

  std::vector<int32_t> block(BLOCK);
  size_t at = 2 + static_cast<size_t>(used < 0 ? 0 : used);
  // Each event: id (1 byte), flags (2), value (4 bytes of float, NaN and
  // infinities included), amount (1).
  for (int round = 0; round < 64; ++round) {
    int amount = 64;
    if (at + 8 <= size) {
      uint16_t flags;
      float value;
      std::memcpy(&flags, data + at + 1, 2);
      std::memcpy(&value, data + at + 3, 4);
      CWidget widget(data[at], flags, value);
      effect->HandleEvent(&widget);
      amount = data[at + 7] % 65;
      at += 8;
    } else if (round > 4) {
      break;
    }
    for (size_t i = 0; i < BLOCK; ++i) block[i] = LOUD[(i + static_cast<size_t>(round)) % 7];
    effect->ProcessBlock(block.data(), static_cast<unsigned>(BLOCK), amount);
  }
  return 0;
}
