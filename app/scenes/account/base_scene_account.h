#pragma once
// The account subsystem's part of the base scene.
namespace arbook {

class Scene;
class Data;

void AddAccountToBaseScene(Scene& scene, Data& data);

}  // namespace arbook
