#pragma once

// The command identifiers of the main window's menus and toolbar (each also the objectName
// of its action).
namespace zorv::command {

inline constexpr int RoomEntry = 32771;
inline constexpr int RoomChange = 32772;
inline constexpr int Residence = 32787;
inline constexpr int CheckIn = 1053;
inline constexpr int Transfer = 32789;
inline constexpr int CheckOut = 32790;
inline constexpr int BatchDelete = 1054;
inline constexpr int BatchCheckIn = 32801;
inline constexpr int PersonQuery = 32791;
inline constexpr int RoomQuery = 32783;
inline constexpr int HeadCount = 32792;
inline constexpr int RoomCount = 32793;
inline constexpr int TransferRecords = 32794;
inline constexpr int UtilityFees = 32795;
inline constexpr int Rent = 32796;
inline constexpr int RepairEntry = 32799;
inline constexpr int RepairQuery = 32800;
inline constexpr int AddUser = 32797;
inline constexpr int AuditTrail = 32802;
inline constexpr int Exit = 57665;

// Toolbar buttons.
inline constexpr int Users = 32786;
inline constexpr int Password = 32788;
inline constexpr int Help = 2056;

} // namespace zorv::command
