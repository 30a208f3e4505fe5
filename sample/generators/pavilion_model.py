"""The Pavilion's model and its collision meshes."""
import atlas
import glb
import lawn
from building import Pavilion


def generate(folder):
    pavilion = Pavilion()
    atlas.unwrap(pavilion.model)
    lawn.write(pavilion.model, folder)
    glb.write(pavilion.model, folder / "pavilion/pavilion.glb")
    glb.write(pavilion.collision, folder / "pavilion/pavilion_collision.glb")
