/*
 * Each enable makes a spent changer usable again, which lets a pool reuse it.
 */
#include "gameplay/field/ColorChanger.h"

namespace gameplay {

void ColorChanger::OnEnable() {
    if (content) content->SetActive(true);
    if (collider2D) collider2D->SetEnabled(true);
}

}  // namespace gameplay
