#include "core/PID.h"

#include <algorithm>

PID::PID(double K, double Ti, double Td, double uMin, double uMax, double b, double c, double N)
    : mK(K), mTi(Ti), mTd(Td), mUMin(uMin), mUMax(uMax), mB(b), mC(c), mN(N)
{
}

double PID::update(double y, double ysp, double h)
{
    // The negated test also catches a NaN step.
    if (!(h > 0.0))
        return mU;

    const double P = mB * ysp - y;
    // Ti <= 0 means "no integral action" rather than a division by zero.
    const double I = mTi > 0.0 ? (h / mTi) * (ysp - y) : 0.0;

    double Df;
    if (mFirst)
    {
        // Seeding both derivative memories with -y makes the first D zero: -y - 2(-y) + (-y) = 0.
        Df = -y;
        mD1 = mD2 = -y;
        mFirst = false;
    }
    else if (mTd > 0.0 && mN > 0.0)
    {
        const double a = h / (mN * mTd);
        Df = (mC * ysp - y) * a / (1.0 + a) + mD1 / (1.0 + a);
    }
    else
    {
        Df = mD1; // no derivative term: the second difference stays 0
        mD2 = mD1;
    }

    const double D = mTd > 0.0 ? (mTd / h) * (Df - 2.0 * mD1 + mD2) : 0.0;
    double u = mU + mK * (P - mPPrev + I + D);
    // mU stores the clamped value, so the next step starts from the limit and not beyond it.
    u = std::max(mUMin, u);
    u = std::min(mUMax, u);

    mPPrev = P;
    mD2 = mD1;
    mD1 = Df;
    mU = u;
    return u;
}
