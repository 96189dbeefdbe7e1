#pragma once
// The camera-coaching line of the scan screen's camera view: a text near the bottom of the
// view, in the screen's text style, hidden until the coaching shows a hint.
namespace arbook {

class Object;

void BuildCameraCoaching(Object* cameraView, Object* playCell, Object* listCell);

}  // namespace arbook
