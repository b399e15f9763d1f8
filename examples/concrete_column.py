"""A reinforced-concrete column 400 x 400, C30/37 and B500B with 8 bars held by links: its N-M
interaction diagram, its biaxial diagram at the design axial force with the utilisation of the
design moments, set beside the load contour of EN 1992-1-1 5.8.9(4), and an action set
justified at the ultimate and service limit states. It checks the section: the design moments
are taken to include any second-order moment.

Axes: x and y along the faces, origin at the centroid. Moments are taken about the coordinate
origin (m_x = integral of sigma y dA, m_y = integral of sigma x dA, compression negative), so a
column drawn about its centroid takes the centroidal moments as they are.
"""

import math

import numpy as np

from tavrix import _tavrix as tx

A = 400.0  # side, mm
concrete = tx.ConcreteMaterial.eurocode(30)  # C30/37, gamma_c 1.5, parabola-rectangle law
steel = tx.SteelMaterial.eurocode(500)  # B500, gamma_s 1.15, class B, horizontal top branch
BARS = [(x, y) for x in (-150.0, 0.0, 150.0) for y in (-150.0, 0.0, 150.0) if (x, y) != (0.0, 0.0)]


def column_section(confined=True):
    """Bars held by links carry compression only when they are added with confined=True."""
    section = tx.ConcreteSection([(-A / 2, -A / 2), (A / 2, -A / 2), (A / 2, A / 2), (-A / 2, A / 2)], concrete)
    section.add_bar_array_dia(BARS, 20.0, steel, confined=confined)  # 8 HA20
    return section


column = column_section()
a_s = column.steel_area
print(f"column {A:.0f} x {A:.0f}, C30/37, B500: 8 HA20 (A_s = {a_s:.0f} mm2), confined by links")

# Design actions at the column head: permanent G, variable Q, psi_2 = 0.3 (N, N.mm).
G = dict(n=-1000e3, m_x=35e6, m_y=15e6)
Q = dict(n=-450e3, m_x=35e6, m_y=15e6)
PSI2 = 0.3
n_ed, mx_ed, my_ed = (1.35 * G[k] + 1.5 * Q[k] for k in ("n", "m_x", "m_y"))  # EN 1990 Eq 6.10

# N-M diagram for bending about x (theta = 0: the side of largest y compressed).
nm = column.moment_interaction(theta=0.0, n_points=30)
print()
print("N-M diagram, bending about x")
print(f"  squash load {nm.n[0] / 1e3:.1f} kN (A_c f_cd + A_s E_s eps_c2), "
      f"pure tension {nm.n[-1] / 1e3:.1f} kN (A_s f_yd)")
top = nm.m.argmax()
print(f"  largest moment {nm.m[top] / 1e6:.1f} kN.m at N = {nm.n[top] / 1e3:.1f} kN")
print(f"  at N_Ed = {n_ed / 1e3:.1f} kN: M_Rd,x = {nm.capacity(n_ed) / 1e6:.1f} kN.m, "
      f"utilisation of M_Ed,x = {mx_ed / 1e6:.2f} kN.m: {nm.utilization(n_ed, mx_ed):.3f}")

# Biaxial diagram at the design axial force: the ultimate moments over a full turn of the
# neutral axis, and the ratio of the design moment to the edge along its own direction.
biaxial = column.biaxial(n_ed, n_points=48)
ratio = biaxial.utilization(mx_ed, my_ed)
print()
print(f"biaxial bending at N_Ed = {n_ed / 1e3:.1f} kN, M_Ed = ({mx_ed / 1e6:.2f}, {my_ed / 1e6:.2f}) kN.m")
print(f"  utilisation along the moment ray {ratio:.3f} ({len(biaxial.m_x)} ultimate-bending points)")
m_rx = abs(column.ultimate_bending(0.0, n_ed).m_x)  # theta = 0: the side of largest y compressed
m_ry = abs(column.ultimate_bending(math.pi / 2, n_ed).m_y)  # theta = pi/2: the side of smallest x
print(f"  uniaxial ultimate bending at N_Ed: M_Rd,x = {m_rx / 1e6:.1f} kN.m, M_Rd,y = {m_ry / 1e6:.1f} kN.m")
n_rd = A * A * concrete.f_cd + a_s * steel.f_yd
a = np.interp(abs(n_ed) / n_rd, [0.1, 0.7, 1.0], [1.0, 1.5, 2.0])  # rectangular sections
contour = (mx_ed / m_rx) ** a + (my_ed / m_ry) ** a
print(f"  EN 1992 5.8.9(4), a = {a:.2f}: (M_x/M_Rd,x)^a + (M_y/M_Rd,y)^a = {contour:.3f}, "
      f"a ratio of {contour ** (1 / a):.3f} along the same ray")
loose = column_section(confined=False)
loose_squash, loose_ratio = loose.moment_interaction().n[0], loose.biaxial(n_ed).utilization(mx_ed, my_ed)
print(f"  the same bars left unconfined carry no compression: squash load {loose_squash / 1e3:.1f} kN, "
      f"utilisation {loose_ratio:.3f}")

# The action set: the efforts of a Sollicitation are about the gross centroid and principal
# axes (frame "brut", the default), here the coordinate origin.
deck = tx.Sollicitation("column C1")
for limit_state, nature, favourable, unfavourable in [
    ("elu", "G", 1.0, 1.35), ("elu", "Q", 0.0, 1.5),
    ("els_char", "G", 1.0, 1.0), ("els_qp", "G", 1.0, 1.0),
]:
    deck.set_ponderation(limit_state, nature, favourable, unfavourable)
for limit_state, psi in [("elu", 1.0), ("els_char", 1.0), ("els_qp", PSI2)]:
    deck.add_action("G", limit_state=limit_state, label="G", **G)
    deck.add_action("Q", limit_state=limit_state, label="Q" if psi == 1.0 else "psi2 Q",
                    **{k: psi * v for k, v in Q.items()})

print()
report = column.justify(deck, n_points=48)
print(f"action set '{deck.name}'")
print(f"  {'combination':<16}{'limit state':<22}{'N [kN]':>9}{'M_x':>8}{'M_y':>8}{'ratio':>8}  justified")
for verdict in report.verdicts:
    n, m_y, m_x = verdict.target  # the target is (n, m_y, m_x)
    print(f"  {verdict.label:<16}{verdict.limit_state:<22}{n / 1e3:>9.1f}{m_x / 1e6:>8.1f}{m_y / 1e6:>8.1f}"
          f"{verdict.ratio:>8.3f}  {'yes' if verdict.justified else 'NO'}")
print(f"  largest ratio {report.max_ratio:.3f}: {'justified' if report.justified else 'NOT justified'}")
