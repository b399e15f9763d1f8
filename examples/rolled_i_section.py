"""An IPE 400 rolled steel beam: its section properties from a finite-element warping analysis,
set beside the catalogue values, and the peak elastic stresses under a design load case of
strong-axis bending, vertical shear and St Venant torsion, checked against the yield strength.

Axes: x horizontal (along the flanges), y vertical (along the web), origin at the lower-left
corner of the bounding box. Bending about x is strong-axis bending (Eurocode 3 calls it y-y).
"""

import numpy as np

from tavrix import _tavrix as tx
from tavrix._tavrix import library

# IPE 400: depth, flange width, flange and web thickness, root radius (mm).
H, B, TF, TW, R = 400.0, 180.0, 13.5, 8.6, 21.0
FY = 355.0  # S355, MPa

steel = tx.Material("S355", 210000.0, 0.3, FY, 7.85e-9)
section = tx.Section(library.i_section(H, B, TF, TW, R, 8), steel)
solved = section.analyze(2.0)  # largest element area, mm2
geo, warp = solved.geometric(), solved.warping()

print(f"IPE 400 in {steel.name}: {solved.n_elements} six-node elements, "
      f"smallest angle {solved.min_angle_deg:.1f} deg")
print()
print(f"{'property':<44}{'tavrix':>12}{'catalogue':>12}")
rows = [
    ("area A [cm2]", geo.area / 1e2, 84.46),
    ("second moment I_xx, strong axis [cm4]", geo.ixx_c / 1e4, 23130),
    ("second moment I_yy, weak axis [cm4]", geo.iyy_c / 1e4, 1318),
    ("elastic modulus W_el,xx [cm3]", min(geo.zxx_plus, geo.zxx_minus) / 1e3, 1156),
    ("plastic modulus W_pl,xx [cm3]", solved.plastic().sxx / 1e3, 1307),
    ("torsion constant J (I_t) [cm4]", warp.j / 1e4, 51.08),
    ("warping constant I_w [cm6]", warp.cw / 1e6, 490.0e3),
]
for name, value, catalogue in rows:
    print(f"{name:<44}{value:>12.5g}{catalogue:>12.5g}")
centre = f"({round(warp.x_se, 2) + 0.0:.2f}, {round(warp.y_se, 2) + 0.0:.2f})"  # no "-0.00"
print(f"{'shear centre from the centroid (x, y) [mm]':<44}{centre:>12}")
web_area = (H - 2 * TF) * TW / 1e2
print(f"{'shear area for vertical shear A_s,y [cm2]':<44}{warp.a_sy / 1e2:>12.4g}"
      f"   (web (h - 2 t_f) t_w = {web_area:.4g})")
print(f"{'shear area for horizontal shear A_s,x [cm2]':<44}{warp.a_sx / 1e2:>12.4g}")

# Design actions near the support of a beam: bending 250 kN.m about the strong axis, vertical
# shear 250 kN, torsion 1.5 kN.m (a load 6 mm off the web), axial compression 150 kN.
load = dict(n=-150e3, vy=250e3, mxx=250e6, mzz=1.5e6)
print()
print("load case: N = -150 kN, V_y = 250 kN, M_xx = 250 kN.m, T = 1.5 kN.m (St Venant torsion)")
field = solved.stress(**load)
xy = solved.mesh_nodes()


def at(i):
    return f"at ({xy[i, 0]:6.1f}, {xy[i, 1]:6.1f}) mm"


for label, key, pick in [
    ("largest normal stress (tension)", "zz", np.argmax),
    ("largest normal stress (compression)", "zz", np.argmin),
    ("largest shear stress from V_y", "vy_zxy", np.argmax),
    ("largest shear stress from torsion", "mzz_zxy", np.argmax),
    ("largest combined shear stress", "zxy", np.argmax),
    ("largest von Mises stress", "vm", np.argmax),
]:
    i = pick(field[key])
    print(f"  {label:<38}{field[key][i]:8.1f} MPa {at(i)}")

vm = field["vm"].max()
print(f"  von Mises utilisation sigma_vm / f_y = {vm:.1f} / {FY:.0f} = {vm / FY:.2f}")

# Hand check of beam theory at the centre of the web: tau = V S / (I t).
web = solved.stress_at([(B / 2, H / 2)], vy=250e3)[0]
s_half = B * TF * (H - TF) / 2 + TW * (H / 2 - TF) ** 2 / 2  # first moment of half the section
print(f"  web centre shear stress: {web.sig_zy:.1f} MPa (beam theory without fillets "
      f"V S / (I t_w) = {250e3 * s_half / (geo.ixx_c * TW):.1f} MPa)")
