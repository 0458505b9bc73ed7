#include "engine/physics/BoxOverlap.h"

#include <cfloat>

namespace eng {

// Separating axes in a's frame: its three faces, b's three faces, and the nine edge crossings.
// Touching counts as overlapping, as Bullet's box pair test has it; edges nearly parallel span
// no axis of their own.
bool boxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB) {
    const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());  // b's axes as columns, in a's frame
    const btVector3 t = (b.getOrigin() - a.getOrigin()) * a.getBasis();
    btScalar q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[i][j] = btFabs(r[i][j]);

    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > halfA[i] + halfB[0] * q[i][0] + halfB[1] * q[i][1] + halfB[2] * q[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (btFabs(along) > halfA[0] * q[0][j] + halfA[1] * q[1][j] + halfA[2] * q[2][j] + halfB[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            if (1 - q[i][j] * q[i][j] < FLT_EPSILON) continue;
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const btScalar reach = halfA[i1] * q[i2][j] + halfA[i2] * q[i1][j] + halfB[j1] * q[i][j2] + halfB[j2] * q[i][j1];
            if (btFabs(along) - reach > FLT_EPSILON) return false;
        }
    }
    return true;
}

}  // namespace eng
