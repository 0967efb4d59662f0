#include "effects/Effect.h"

CEffect* CreateEffect(int type) {
  switch (type) {
    default:
      return nullptr;  // an empty slot, or a type whose class is not built in
  }
}
