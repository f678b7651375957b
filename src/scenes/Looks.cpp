#include "scenes/Looks.h"

Look& AddLook(GameObject& object, Parts parts, Pose pose) {
    Look& look = object.Add<Look>();
    look.swings = parts.swings;
    look.parts = std::move(parts);
    look.pose = pose;
    return look;
}

GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position, Parts parts) {
    GameObject& object = parent.CreateChild(name);
    object.localPosition = position;
    AddLook(object, std::move(parts));
    return object;
}

Parts TreeParts(Color trunk, Color crown) {
    return {P(Shape::Cylinder, {0, 1, 0}, {0.6f, 2, 0.6f}, trunk),
            P(Shape::Sphere, {0, 3, 0}, {3, 3.4f, 3}, crown)};
}
