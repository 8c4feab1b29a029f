// The power-ups that hand over a copy of a template they carry: a ship accessory, a ball plug-in.
#pragma once

#include "game/PowerUpBase.h"

class CBallPlugIn;
class CShipAccessory;

// Mounts a clone of "Ship Accessory" on the ship; when the ship already carries one of exactly that class, that one
// fires both barrels instead.
class CPowerUpAddAccessoryToShip : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpAddAccessoryToShip)
    static void DeclareProperties();

public:
    CPowerUpAddAccessoryToShip();
    ~CPowerUpAddAccessoryToShip() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    const char* GetMissingTemplate() const override { return m_pAccessory ? nullptr : "Ship Accessory"; }

    CShipAccessory* m_pAccessory = nullptr;
};

// Gives every ball in play its own clone of "Plug-In to add to balls" (a ball with one of that class hears
// OnAddedAgain); nothing once the round is complete.
class CPowerUpAddPlugInToBall : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpAddPlugInToBall)
    static void DeclareProperties();

public:
    CPowerUpAddPlugInToBall();
    ~CPowerUpAddPlugInToBall() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    const char* GetMissingTemplate() const override { return m_pPlugIn ? nullptr : "Plug-In to add to balls"; }

    CBallPlugIn* m_pPlugIn = nullptr;
};
