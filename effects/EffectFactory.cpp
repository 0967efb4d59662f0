/*
 * Turns an effect type code into a new object of the matching class, returned through the common
 * base so that callers need not include the concrete types.
 */
#include "effects/Effect.h"

#include "effects/Chorus.h"
#include "effects/Delay.h"
#include "effects/Distortion.h"
#include "effects/Filter.h"
#include "effects/Gapper.h"
#include "effects/Phaser.h"
#include "effects/Reverb.h"
#include "effects/Reverb2.h"

// Ownership passes to the caller, who must check for nullptr first.
CEffect* CreateEffect(int type) {
  switch (type) {
    case EFFECT_DELAY: return new CDelay;
    case EFFECT_REVERB: return new CReverb;
    case EFFECT_CHORUS: return new CChorus;
    case EFFECT_DISTORTION: return new CDistortion;
    case EFFECT_PHASER: return new CPhaser;
    case EFFECT_FILTER: return new CFilter;
    case EFFECT_REVERB2: return new CReverb2;
    case EFFECT_GAPPER: return new CGapper;
    default: return nullptr;  // an empty slot or an unknown code
  }
}
