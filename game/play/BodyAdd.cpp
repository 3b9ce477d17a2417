/*
 * Freezes the object's rigid body at start and keeps its handle.
 */
#include "game/play/BodyAdd.h"

void BodyAdd::Start()
{
    rb = GetComponent<engine::Rigidbody2D>();
    if (rb) {
        rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    }
}
