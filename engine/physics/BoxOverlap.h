#pragma once
// Whether two oriented boxes overlap, touching included: what a trigger needs to know of a box
// it meets, without the contact points Bullet would build for it.
#include <LinearMath/btTransform.h>

namespace eng {

bool boxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB);

}  // namespace eng
