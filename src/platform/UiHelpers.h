#pragma once
// The little null-safe setters every panel-owning component needs. A slot left empty by the scene (a
// control this layout does not have) is simply skipped, so components never test each one by hand.
#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

inline void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
inline void SetText(const Ref<Text>& label, std::string value) {
    if (Text* t = label.get()) t->text = std::move(value);
}
inline void SetInteractable(const Ref<Button>& control, bool interactable) {
    if (Button* b = control.get()) b->interactable = interactable;
}
inline void SetFill(const Ref<Image>& image, float ratio) {
    if (Image* i = image.get()) i->fillAmount = ratio;
}
// Whole numbers as panels show them: no decimals, rounded to the nearest.
inline std::string Whole(float value) { return std::to_string(static_cast<long long>(std::lround(value))); }
