#include "world/Shape.h"

namespace qv
{
Shape::Shape() = default;
Shape::~Shape() = default;

void Shape::reset()
{
    mFlags &= ~(SHAPE_SOLID | SHAPE_CHECKPOINT | SHAPE_START | SHAPE_EXIT);
    mText.clear();
}
} // namespace qv
