#pragma once
// The six book characters as small, round, friendly figures: Vesper (a purple bat with
// pointed ears and wings), Tobbin (an orange fox cub with big round ears and a tail), Moss (a
// green frog with eyes on top), Rusk (a tall brown bear), Dumdum (a big blue elephant with
// floppy ears and a trunk) and Pella (a small pink bunny with long ears). Each is one skinned
// mesh on the same eight-joint skeleton (Root, Hips, Body, Head, ArmL, ArmR, LegL, LegR) with
// the clips "idle", "dance", "wave", "jump" and "walk", facing +z with its feet at y = 0 and
// about one unit tall, as glTF places a model.
#include <string>
#include <vector>

#include "demo/glb_writer.h"

namespace arbook::demo {

// File stems under assets/characters/: "vesper" ... "pella".
const std::vector<std::string>& FigureNames();

// The figure named `name` ("Vesper", any case); an empty figure for an unknown name.
GlbFigure MakeFigure(const std::string& name);

}  // namespace arbook::demo
