#pragma once
// The pair tests of world shapes: an overlap test answering yes or no, and a
// contact test appending (point, normal, depth) with normals from the second
// shape towards the first. Cheap rather than general: plane values,
// point-in-face tests, edge-plane crossings and a few square roots.
//
// The contact tests keep the game's rules, also where a contact does not
// touch (spheres apart, a sphere beside a box edge): those get a depth of 0
// or less, and CollisionBody drops them. A normal that would be zero becomes
// (0, 1, 0).
#include "platform/math/MathTypes.h"
#include "world/collision/ContactArrays.h"
#include "world/collision/GenericShape.h"
#include "world/collision/SphereShape.h"

namespace shapetests {

// The four planes that bound face i, and the face's four edges.
inline constexpr int kBoxFaceNeighbourPlanes[6][4] = {{2, 3, 4, 5}, {2, 3, 4, 5}, {1, 3, 0, 5},
                                                      {2, 0, 4, 1}, {1, 3, 0, 5}, {2, 0, 4, 1}};
inline constexpr int kBoxFaceEdges[6][4] = {{0, 1, 2, 3},  {4, 5, 6, 7},  {8, 3, 11, 7},
                                            {8, 0, 9, 4},  {1, 10, 5, 9}, {2, 10, 6, 11}};

// A box pair's faces near the other box's bounding sphere and the edges
// whose two faces are both near; local to one box-box test.
struct BoxPairFeatures {
    bool faceNearA[6] = {};
    bool faceNearB[6] = {};
    bool edgeActiveA[12] = {};
    bool edgeActiveB[12] = {};
};

bool spheresOverlap(Vec3 centreA, float radiusA, Vec3 centreB, float radiusB);
// False as soon as the point lies outside one of the face's four neighbours.
bool pointInsideFace(const GenericShape& box, Vec3 point, int face);
// Exactly one end of the edge lies below the plane.
bool edgeCrossesPlane(const ShapeEdge& edge, const Plane& plane);
bool edgePlaneIntersection(Vec3& out, const ShapeEdge& edge, const Plane& plane);
// The sphere's surface crosses the edge (an edge wholly inside does not count).
bool edgeTouchesSphere(Vec3 centre, float radius, const ShapeEdge& edge);
BoxPairFeatures selectBoxPairFeatures(const GenericShape& a, const GenericShape& b);

bool sphereSphereOverlap(const SphereShape& a, const SphereShape& b);
// Always appends one contact (when there is room) and answers true.
bool sphereSphereContacts(const SphereShape& a, const SphereShape& b, ContactArrays& out);
bool sphereBoxOverlap(const SphereShape& s, const GenericShape& b);
// Normals from the box towards the sphere; 0 or 1 contact.
bool sphereBoxContacts(const SphereShape& s, const GenericShape& b, ContactArrays& out);
bool boxBoxOverlap(const GenericShape& a, const GenericShape& b);
// Corners of each box inside the other, then one contact for all edge-face
// crossings: at most 17. True when the count is above 0 afterwards.
bool boxBoxContacts(const GenericShape& a, const GenericShape& b, ContactArrays& out);

}  // namespace shapetests
