#pragma once

// The browser plug-ins' identity: class ids, type library, vendor. An
// operator's build changes these lines and nothing else; the launcher and
// the stand-in plug-in files both read them from here. Plain narrow literals
// so that each side can widen them its own way (u"" or L"").

#define ORVEX_OCX_CLASS_ID_1 "{6B1D3E52-8C4F-4A0E-9D21-5F3A7C90B1E4}"
#define ORVEX_OCX_CLASS_ID_2 "{A27C41F0-3D59-4B86-8E1A-0C6F92D4B375}"
#define ORVEX_OCX_TYPELIB_ID "{D0E8B6C3-71A2-49F5-B4C8-2E9F157A60DB}"
#define ORVEX_PLUGIN_VENDOR_DOMAIN "orvex.example"
#define ORVEX_PLUGIN_COMPANY "Orvex Games Ltd."

// "@<domain>/OrvexGame,version=1.0.0.1", the NPAPI plug-in's id.
#define ORVEX_NPAPI_PLUGIN_ID "@" ORVEX_PLUGIN_VENDOR_DOMAIN "/OrvexGame,version=1.0.0.1"
#define ORVEX_NPAPI_MIME_TYPE "application/orvex-npruntime-tavrine-plugin"
