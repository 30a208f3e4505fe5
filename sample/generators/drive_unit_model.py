"""The Drive unit's model file."""
import gear_motor
import glb


def generate(folder):
    glb.write(gear_motor.build(), folder / "drive_unit/drive_unit.glb", clips=[("Explode", 2.0, gear_motor.explosion())],
              shader="Standard (Cross section)")
