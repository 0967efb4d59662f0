/*
 * Checks what the factory makes of a type number: which object it creates, which default values it
 * applies and how it treats types without a class. Creation, defaults and deletion each take the
 * type number, and the tests pass the same one to the calls made for one object. One table of
 * expected values serves both synthesizer columns and is read back through GetParam.
 */
#include "instruments/InstrumentFactory.h"

#include <gtest/gtest.h>

#include "instruments/PolySynth.h"

namespace {

struct Expected {
  int id;
  double type1, type2;  // type 4 shares type 2's column
};

// Page values after the defaults (ids as on the synthesizer's page).
const Expected DEFAULTS[] = {
    {4, 1, 1},        {1, 0, 0},      {12, 1, 0},     {9, 0, 1},      {6, 0, 0},
    {7, 0, 0},        {8, 0, 0},      {14, 0, 0},     {15, 0, 0},     {16, 0.1, 0},
    {17, 32, 32},     {18, 32, 32},   {19, 0, 0},     {20, 1, 0},     {21, 0, 0},
    {22, 0.05, 0.1},  {23, 0.5, 1.0}, {24, 1.5, 0.5}, {25, 1, 1},     {26, 0, 0},
    {27, 0.1, 0.1},   {28, 0.5, 0.5}, {29, 1.5, 1.5}, {32, 1, 0},     {30, 7000, 16000},
    {31, 0, 0},       {33, 5, 5},     {34, 12, 12},   {35, 64, 64},   {36, 0, 0},
    {37, 0, 0},       {38, 0, 0},     {39, 1, 1},     {40, 0, 0},
};

TEST(InstrumentFactory, TypeOneIsTheClassicSynthesizerWithItsDefaults) {
  CInstrument* instrument = CreateInstrument(INSTRUMENT_POLYSYNTH);
  ASSERT_NE(instrument, nullptr);
  EXPECT_STREQ(instrument->m_Name, "Poly Synthesizer");
  ASSERT_NE(instrument->m_PatchType, nullptr);
  EXPECT_STREQ(instrument->m_PatchType->pattern, "*.poly");
  ApplyInstrumentDefaults(instrument, INSTRUMENT_POLYSYNTH);
  auto* synth = static_cast<CPolySynth*>(instrument);
  // Compared as floats, so that a value such as 0.1 still matches if it was stored in single
  // precision.
  for (const Expected& e : DEFAULTS) {
    EXPECT_FLOAT_EQ(synth->GetParam(e.id), e.type1) << "id " << e.id;
  }
  // Members are read as well as parameters, to show that the values reached the engine's own
  // state.
  EXPECT_TRUE(synth->m_Mono);
  EXPECT_TRUE(synth->m_FilterOn);
  EXPECT_EQ(synth->m_Cutoff, 7000);
  EXPECT_DOUBLE_EQ(synth->m_Transpose[1], 0.1);
  DeleteInstrument(instrument, INSTRUMENT_POLYSYNTH);
}

TEST(InstrumentFactory, SampleFamilyColumnOnTheSharedEngine) {
  // This synth lives on the stack, so it takes the sampler's defaults directly, without the
  // factory creating or deleting it.
  CPolySynth synth;
  ApplyInstrumentDefaults(&synth, INSTRUMENT_SAMPLER);
  for (const Expected& e : DEFAULTS) EXPECT_FLOAT_EQ(synth.GetParam(e.id), e.type2) << "id " << e.id;
  EXPECT_FALSE(synth.m_Mono);
  EXPECT_FALSE(synth.m_FilterOn);
  EXPECT_EQ(synth.m_Source[1].load(), nullptr);
}

TEST(InstrumentFactory, TypeThreeIsTheDrumMachine) {
  CInstrument* kit = CreateInstrument(INSTRUMENT_DRUMKIT);
  ASSERT_NE(kit, nullptr);
  ApplyInstrumentDefaults(kit, INSTRUMENT_DRUMKIT);  // keeps what its constructor set
  DeleteInstrument(kit, INSTRUMENT_DRUMKIT);
}

TEST(InstrumentFactory, TypesWithoutAClassCreateNothing) {
  for (int type : {INSTRUMENT_NONE, 5, -1, 255}) EXPECT_EQ(CreateInstrument(type), nullptr) << type;
  // A null instrument must be accepted, since CreateInstrument returns one for the types above.
  ApplyInstrumentDefaults(nullptr, INSTRUMENT_POLYSYNTH);
  DeleteInstrument(nullptr, INSTRUMENT_POLYSYNTH);
}

}  // namespace
