#pragma once
// The models of the data set. Each function writes its model files through
// the output. Frames follow the game: the play plane is y = 0 with x right
// and z up; entities point along their local +z.
#include "Output.h"

// "ownship" with its doors, landing gear and shield bubble; "missile" and "defender".
void makeShipModels(Output& out);
// The enemies: "cannon", "flybot", "thumper", "thumper_foot".
void makeEnemyModels(Output& out);
// Level objects: "tube", "block_01", "dome1", the humans, the wall button,
// debris, the barrier sheet and the conveyor ring.
void makeWorldModels(Output& out);
// "title.osg" and "background_menu.osg" for the menus.
void makeMenuModels(Output& out);

// Builds a model, checks its meshes and writes it as mdl/<name>.osg.
void writeModel(Output& out, const class ModelBuilder& model, const std::string& name, bool closed = true);
