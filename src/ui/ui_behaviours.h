#pragma once

// Makes the small scene behaviours of the UI known to templates by name.
void RegisterUiBehaviours();
