#pragma once
// An incremental (velocity-form) PID controller with set-point weights, a
// filtered derivative and a clamped output that cannot wind up.
class PID
{
public:
    PID(double K, double Ti, double Td, double uMin, double uMax, double b, double c, double N);

    // One step with measurement y, set point ysp and time step h; returns the
    // new output. A non-positive h returns the last output unchanged.
    double update(double y, double ysp, double h);

private:
    double mK, mTi, mTd, mUMin, mUMax, mB, mC, mN;
    double mPPrev = 0.0, mD1 = 0.0, mD2 = 0.0, mU = 0.0;
    bool mFirst = true;
};
