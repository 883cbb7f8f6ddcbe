#include "core/Entity.h"

Entity::Entity()
{
}
