"""Two steel members drawn as thin walls, a welded I and a rectangular box: their section
constants beside the closed forms (St Venant for the open I, Bredt for the closed box), then a
3 m cantilever, clamped with its warping restrained at x = 0, under a torque of 2 kN.m at its
free end: twist, bimoment and warping stress, set beside uniform torsion and, for the I, the
closed form of non-uniform torsion.

A thin-walled section is a graph of straight walls along the mid-lines: nodes (x, y) in mm and
walls (start node, end node, thickness at the start, thickness at the end).
"""

import math

import numpy as np

from tavrix import _tavrix as tx

steel = tx.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)
G = steel.shear_modulus
LENGTH, TORQUE = 3000.0, 2.0e6  # mm, N.mm

# Welded I: flanges 200 x 15, web 10 thick, flange mid-lines 400 apart. Each flange is two walls
# meeting the web at its centre.
B, H, TF, TW = 200.0, 400.0, 15.0, 10.0
i_beam = tx.ThinWallSection(
    [(-B / 2, 0.0), (0.0, 0.0), (B / 2, 0.0), (-B / 2, H), (0.0, H), (B / 2, H)],
    [(0, 1, TF, TF), (1, 2, TF, TF), (1, 4, TW, TW), (3, 4, TF, TF), (4, 5, TF, TF)])

# Box 300 x 500 along the mid-lines: flanges 16 thick, webs 12 thick, walls running round the cell.
BB, HB, TB, TWB = 300.0, 500.0, 16.0, 12.0
box = tx.ThinWallSection(
    [(-BB / 2, -HB / 2), (BB / 2, -HB / 2), (BB / 2, HB / 2), (-BB / 2, HB / 2)],
    [(0, 1, TB, TB), (1, 2, TWB, TWB), (2, 3, TB, TB), (3, 0, TWB, TWB)])


def fixed(value, digits):
    return f"{round(value, digits) + 0.0:.{digits}f}"  # a rounding residue prints as 0, not -0


def centre(xy):
    return f"({fixed(xy[0], 2)}, {fixed(xy[1], 2)})"


i_res, box_res = i_beam.analyze(), box.analyze()
print(f"{'section constants':<46}{'I':>14}{'box':>14}")
rows = [
    ("torsion constant K [cm4]", fixed(i_res.k / 1e4, 1), fixed(box_res.k / 1e4, 1)),
    ("  open walls K_0 [cm4]", fixed(i_res.k0 / 1e4, 1), fixed(box_res.k0 / 1e4, 1)),
    ("  closed cell K_1 [cm4]", fixed(i_res.k1 / 1e4, 1), fixed(box_res.k1 / 1e4, 1)),
    ("warping constant I_w [cm6]", fixed(i_res.i_omega / 1e6, 0), fixed(box_res.i_omega / 1e6, 0)),
    ("shear area A_s,x [cm2]", fixed(i_res.a_red[0] / 1e2, 1), fixed(box_res.a_red[0] / 1e2, 1)),
    ("shear area A_s,y [cm2]", fixed(i_res.a_red[1] / 1e2, 1), fixed(box_res.a_red[1] / 1e2, 1)),
    ("shear centre from the centroid (x, y) [mm]", centre(i_res.shear_centre), centre(box_res.shear_centre)),
]
for name, i_value, box_value in rows:
    print(f"{name:<46}{i_value:>14}{box_value:>14}")
saint_venant = (4 * (B / 2) * TF**3 + H * TW**3) / 3
bredt = 4 * (BB * HB) ** 2 / (2 * BB / TB + 2 * HB / TWB)
box_open = (2 * BB * TB**3 + 2 * HB * TWB**3) / 3
print(f"  I by hand:   St Venant sum t^3 L / 3 = {saint_venant / 1e4:.1f} cm4, "
      f"I_w = t_f b^3 h^2 / 24 = {TF * B**3 * H**2 / 24 / 1e6:.0f} cm6")
print(f"  box by hand: Bredt K_1 = 4 A^2 / sum(L / t) = {bredt / 1e4:.1f} cm4")
# The cell's flow carries the share K_1 / K of a torque, the walls' own St Venant stiffness the rest.
print(f"  box under the torque T = {TORQUE / 1e6:.1f} kN.m: largest shear stress "
      f"{box.tau_t_max(mzz=TORQUE):.3f} MPa, Bredt (K_1 / K) T / (2 A t_web) = "
      f"{bredt / (bredt + box_open) * TORQUE / (2 * BB * HB * TWB):.3f} MPa")

print()
print(f"cantilever {LENGTH / 1e3:.0f} m, {steel.name} (G = {G:.0f} MPa), clamped at x = 0 with its warping "
      f"restrained, torque T = {TORQUE / 1e6:.1f} kN.m at the free end")
members = [section.warping(steel, LENGTH, TORQUE, left="clamped", right="free", n_samples=31)
           for section in (i_beam, box)]
rows = [
    ("twist at the free end [mrad]", [member.theta[-1] * 1e3 for member in members]),
    ("  uniform torsion alone T L / (G K) [mrad]", [TORQUE * LENGTH / (G * res.k) * 1e3 for res in (i_res, box_res)]),
    ("bimoment at the clamp [kN.m2]", [member.bimoment[0] / 1e9 for member in members]),
    ("warping stress B omega_max / I_w [MPa]",
     [member.bimoment[0] * np.abs(res.omega).max() / member.i_omega_eff
      for member, res in zip(members, (i_res, box_res))]),
]
for name, (i_value, box_value) in rows:
    print(f"{name:<46}{i_value:>14.5g}{box_value:>14.5g}")
lam = math.sqrt(G * i_res.k / (steel.elastic_modulus * i_res.i_omega))
print(f"  I by hand, lambda = sqrt(G K / (E I_w)) = {lam:.4e} /mm:")
print(f"    twist T / (G K) (L - tanh(lambda L) / lambda) = "
      f"{TORQUE / (G * i_res.k) * (LENGTH - math.tanh(lam * LENGTH) / lam) * 1e3:.5g} mrad, "
      f"bimoment T tanh(lambda L) / lambda = {TORQUE * math.tanh(lam * LENGTH) / lam / 1e9:.5g} kN.m2")
