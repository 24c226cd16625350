#include "generator/input_draws.h"

#include "generator/input_draw_tables.h"
#include "generator/log_uniform.h"

namespace zorbi {

void DrawInputs(ProblemVariant variant, RandomSource& random, CapacitorInputs& inputs) {
  for (const InputDraw& draw : InputDrawsOf(variant)) {
    inputs.*draw.field =
        draw.kind == InputDraw::kFixed ? draw.lo : LogUniform(draw.lo, draw.hi, random);
  }
}

}  // namespace zorbi
