// The object text form: writing name=value lines, reading them back by property name, skipping unknown blocks;
// the write-only tagged form.
#include "object/Object.h"

#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"
#include "object/ObjectStream.h"
#include "object/Translator.h"
#include "properties/DynamicProperty.h"
#include "properties/Property.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Writes objects as lines of text and reads them back by property name. WriteAscii puts out an
// optional class name and brace block, an identity line when the stream keeps references, then the
// properties the stream's filter lets through. ReadAsciiNoReset takes one line at a time, tries
// the class's properties and hands names it cannot place to ReadCustomProperties, which fills
// dynamic properties, reports an error or skips the value. Reading depends on stream positions: a
// line that belongs to someone else is given back by seeking to where it began. The tagged form is
// written only, and SaveTaggedToFile leaves a file alone when its contents would not change.
const char kTableLocationName[] = "Referenced Object List Location";

CPerformanceMonitor& ReadAsciiMonitor()
{
    static CPerformanceMonitor s_Monitor("Object_ReadAsciiNoReset", 0, 0.f);
    return s_Monitor;
}

inline bool IsBlankChar(char Char)
{
    return Char == '\t' || Char == ' ' || Char == '\r' || Char == '\n';
}

// The next line holding more than white space, with its leading white space skipped; null at the end of input, or
// after reporting a line too long.
// Every line of a file passes here, most of them indented by tabs: plain single-byte lines are scanned in place.
const char* ReadNonBlank(CObjectStream* pStream, CJString& Line)
{
    // The returned pointer points into Line, so callers must finish with it before reading into
    // the same string again.
    while (pStream->ReadLine(Line))
    {
        // No line this program writes comes near the bound: a longer one is damage (or hostility) and fails the read
        // at once, before a value of that size is copied into an object and carried on.
        if (Line.GetLen() > CFileBuf::kMaxLineLength)
        {
            CJString Text;
            Text.Format("A line of \"%s\" is longer than %d bytes: the file is damaged and is not read.",
                        g_ReferencingSource.GetpChars(), CFileBuf::kMaxLineLength);
            ReportDataError("Damaged file", Text.GetpChars());
            Line.Empty();
            return nullptr;
        }
        if (Line.IsUnicode())
        {
            bool bBlank = true;
            for (int i = 0; bBlank && i < Line.GetLen(); ++i)
            {
                const int Char = Line.GetAt(i);
                // The range test comes before the cast, since narrowing could turn a wide
                // character into a blank: 0x0120 would become 0x20, a space.
                bBlank = Char < 0x80 && IsBlankChar(static_cast<char>(Char));
            }
            if (bBlank) continue;
            return SkipWhiteSpace(Line.GetpChars());
        }
        const char* pText = Line.GetpChars();
        const char* const pEnd = pText + Line.GetLen();
        while (pText < pEnd && IsBlankChar(*pText))
            ++pText;
        if (pText < pEnd) return pText;
    }
    return nullptr;
}

// Skips the value of a line nobody claims: a nested object (a class-name line and a brace block) or a brace block
// that follows it. Anything else belongs to the object being read and is left in place.
void SkipValue(CObjectStream* pStream)
{
    // Kept so that both look-ahead lines can be given back when no brace block follows.
    const int Position = pStream->GetPos();
    CJString Line;
    const char* pLine = ReadNonBlank(pStream, Line);
    if (!pLine) return;
    // A class name is told from a property by the missing '=': "CFoo" may open a nested object,
    // while "Count=3" fails the brace test below and is given back.
    if (pLine[0] == 'C' && !std::strchr(pLine, '='))
    {
        pLine = ReadNonBlank(pStream, Line);
        if (!pLine)
        {
            pStream->Seek(Position);
            return;
        }
    }
    if (pLine[0] != '{')
    {
        pStream->Seek(Position);
        return;
    }
    // The opening brace is already consumed, so counting starts at 1. The lines "a=1", "{", "}",
    // "}" give levels 1, 2, 1, 0. Only a line's first character counts, so a brace inside a value
    // does not upset the nesting; the end of input also stops the loop.
    int Level = 1;
    while (Level > 0 && (pLine = ReadNonBlank(pStream, Line)) != nullptr)
    {
        if (pLine[0] == '{')
            ++Level;
        else if (pLine[0] == '}')
            --Level;
    }
}
} // namespace

void CObject::WriteAscii(CObjectStream* pStream, bool bWithClassName)
{
    // The flag lives in the stream, so objects written inside this one inherit it. Restoring it at
    // the end keeps it from reaching whatever the owner writes next.
    const int bSavedSkipDefaults = pStream->m_bSkipDefaults;
    if (SkipDefaultValuesWhenSaving()) pStream->m_bSkipDefaults = 1;
    const CClassInfo* pClass = GetClassInfo();
    if (bWithClassName)
    {
        pStream->WriteLine(pClass->GetName());
        pStream->WriteLine("{");
        pStream->Indent();
    }
    if (pStream->KeepsReferences())
    {
        CReferencePatcher* pPatcher = pStream->GetReferencePatcher();
        pPatcher->BeginTextTable();
        pPatcher->NoteWrittenObject(this);
        char Line[48];
        // This must come before the properties, because the reader recognises "Object ID" only as
        // the first name=value line. An identity of 42 is written as "Object ID=0x0000002A", which
        // fits the buffer easily.
        std::snprintf(Line, sizeof Line, "%s=0x%08X", "Object ID", pPatcher->GetIdentity(this));
        pStream->WriteLine(Line);
    }
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        const CProperty* pProperty = pClass->GetProperty(i);
        if (!pStream->ShouldWriteText(pProperty, this)) continue;
        pProperty->WriteName(this, pStream);
        pProperty->WriteValueText(this, pStream);
    }
    WriteCustomProperties(pStream);
    if (bWithClassName)
    {
        pStream->Outdent();
        pStream->WriteLine("}");
    }
    pStream->m_bSkipDefaults = bSavedSkipDefaults;
}

// With braces, the object ends at its own "}". Without them, it ends at a closing brace, a
// repeated first property or an unknown name, and that line is left in the stream for the caller.
bool CObject::ReadAsciiNoReset(CObjectStream* pStream, bool bNoBraces)
{
    CPerformanceMonitorScope Timer(ReadAsciiMonitor());
    if (g_pObjectReadHook) g_pObjectReadHook();
    CReadDepthGuard Depth(pStream);
    if (Depth.IsTooDeep())
    {
        CJString Text;
        Text.Format("Objects are nested more than %d deep in \"%s\".", kMaxObjectReadDepth,
                    g_ReferencingSource.GetpChars());
        ReportDataError("Fatal Error", Text.GetpChars());
        return false;
    }

    CJString Line;
    const char* pLine;
    if (!bNoBraces)
    {
        if (!(pLine = ReadNonBlank(pStream, Line))) return false;
        if (std::strcmp(pLine, "{") != 0)
        {
            // A file may name a base class of the object being read.
            const CClassInfo* pNamed = CClassInfoList::Instance()->FindClass(pLine);
            // The named class must be the object's own or one of its bases; a block naming a
            // derived or unrelated class is refused.
            if (!pNamed || !IsA(pNamed)) return false;
            if (!(pLine = ReadNonBlank(pStream, Line)) || std::strcmp(pLine, "{") != 0) return false;
        }
    }

    bool bFirstNameValue = true;
    const CProperty* pFirstFound = nullptr;
    CClassInfo* pClass = GetClassInfo();
    CJString Name;
    for (;;)
    {
        // A nested read that met bad data ends this one too.
        if (CDataReadScope::HasCurrentReadFailed()) return false;
        // Taken before the line is read, so that seeking here gives the whole line back.
        const int LinePosition = pStream->GetPos();
        if (!(pLine = ReadNonBlank(pStream, Line))) return false;
        if (std::strncmp(pLine, "----------", 10) == 0) continue;
        if (pLine[0] == '}')
        {
            // The closing brace must stand alone: trailing text or blanks after it make the read
            // fail. In a flat list the brace belongs to the enclosing block and is given back.
            if (!bNoBraces) return std::strcmp(pLine, "}") == 0;
            pStream->Seek(LinePosition);
            return true;
        }
        if (pLine[0] == '{')
        {
            CJString Text;
            Text.Format("Found unexpected '{' while parsing class \"%s\" in file \"%s\".  ReadCustomProperties was "
                        "likely overridden without calling through to the base class for unhandled properties.",
                        pClass->GetName(), g_ReferencingSource.GetpChars());
            ReportDataError("Fatal Error", Text.GetpChars());
            return false;
        }
        // The first '=' splits the line, so a value may contain more of them: "Text=a=b" gives the
        // name "Text" and the value "a=b". Lines without one are ignored.
        const char* pEquals = std::strchr(pLine, '=');
        if (!pEquals) continue;
        Name.Set(pLine, static_cast<int>(pEquals - pLine));
        const char* pValue = pEquals + 1;

        // Handled before the first-line test below, so a table location line ahead of "Object ID"
        // does not use up its place.
        if (StrICmp(Name.GetpChars(), kTableLocationName) == 0)
        {
            if (pStream->KeepsReferences()) pStream->GetReferencePatcher()->ReadTextTable(pValue);
            continue;
        }
        if (bFirstNameValue)
        {
            // Cleared by whatever name comes first; a later "Object ID" is looked up like an
            // ordinary property.
            bFirstNameValue = false;
            if (StrICmp(Name.GetpChars(), "Object ID") == 0)
            {
                // Base 0 lets strtoul accept the 0x prefix that WriteAscii puts out.
                const u32 Identity = static_cast<u32>(std::strtoul(pValue, nullptr, 0));
                pStream->GetReferencePatcher()->RecordOldAddress(Identity, this);
                continue;
            }
        }

        CProperty* pProperty = pClass->FindProperty(Name.GetpChars());
        // An exact name wins; patterns are tried only when it is not found.
        if (!pProperty) pProperty = pClass->FindPropertyByPattern(Name.GetpChars());
        if (pProperty)
        {
            // For the lines "Name=a", "Size=1", "Name=b", the third matches the remembered first
            // property, so the stream goes back to it and the next call starts a new object there.
            if (bNoBraces)
            {
                // In a flat list of objects the repeated first property begins the next object.
                if (!pFirstFound)
                    pFirstFound = pProperty;
                else if (pProperty == pFirstFound)
                {
                    pStream->Seek(LinePosition);
                    return true;
                }
            }
            pProperty->SetFromString(this, Name.GetpChars(), pValue, pStream, LinePosition);
            // A line that nothing claimed (the stream is back where it began) is passed over: reading it again
            // would repeat the same step for ever.
            if (pStream->GetPos() == LinePosition) ReadNonBlank(pStream, Line);
            continue;
        }

        const char* pColons = std::strstr(Name.GetpChars(), "::");
        if (pColons)
        {
            // A scoped name falls back to the part after the first "::", so "Base::Size=4" sets
            // Size. If that is not found either, the short name goes on to the steps below.
            CJString Short(pColons + 2);
            if (CProperty* pScoped = pClass->FindProperty(Short.GetpChars()))
            {
                pScoped->SetFromString(this, pValue, pStream);
                continue;
            }
            Name = Short;
        }
        // Only a braced object passes unknown names to ReadCustomProperties; in a flat list such a
        // line ends the object.
        if (bNoBraces)
        {
            pStream->Seek(LinePosition);
            return true;
        }
        ReadCustomProperties(Name.GetpChars(), pValue, pStream);
    }
}

void CObject::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    CClassInfo* pClass = GetClassInfo();
    if (CProperty* pDynamic = pClass->GetDynamicPropertyRegistry()->FindByName(Name))
    {
        // An empty value or "0" means there is no data: no block is created for the property, and
        // a brace block that follows is skipped.
        if (Value && Value[0] && std::strcmp(Value, "0") != 0)
        {
            void* pBlock = GetOrCreateDynamicPropertyData(pDynamic);
            // The block is not a CObject; the cast only passes the base address from which the
            // property reaches its value.
            pDynamic->SetFromString(static_cast<CObject*>(pBlock), Value, pStream);
            return;
        }
        SkipValue(pStream);
        return;
    }
    // Names listed as obsolete are skipped quietly even in classes that treat unknown properties
    // as fatal.
    if (!pClass->IsObsoletePropertyName(Name) && pClass->AreUnknownPropertiesFatal())
    {
        CJString Text("Found unknown property \"");
        Text += Name;
        Text += "\" with a value of \"";
        Text += Value;
        Text += "\" for class ";
        Text += pClass->GetName();
        Text += " while processing file \"";
        Text += g_ReferencingSource;
        Text += "\"";
        ReportDataError("Fatal Error", Text.GetpChars());
        return;
    }
    // Without this, the lines of a nested block would be read as properties of the current object.
    SkipValue(pStream);
}

void CObject::WriteTagged(CObjectStream* pStream)
{
    const CClassInfo* pClass = GetClassInfo();
    // Made once and used for both tags, so the opening and closing names match.
    const CJString TagName = MakeTagName(CJString(pClass->GetName()));
    CJString Tag;
    MakeOpenTag(Tag, TagName);
    pStream->WriteLine(Tag);
    pStream->Indent();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        const CProperty* pProperty = pClass->GetProperty(i);
        // The stream's text filter is not consulted here, so its rules about memory, files and
        // default values do not apply to this form.
        if (pProperty->GetNameString().IsEmpty() || !pProperty->ShouldWrite(this)) continue;
        pProperty->WriteTagged(this, pStream);
    }
    WriteCustomTagged(pStream);
    pStream->Outdent();
    MakeCloseTag(Tag, TagName);
    pStream->WriteLine(Tag);
}

bool CObject::SaveTaggedToFile(const char* Path, int Flags)
{
    // kSaveDirect is this method's own switch, so it is masked out here and removed below before
    // the flags reach Open.
    if (!CanWriteFile(Path, Flags & ~kSaveDirect)) return false;
    if (Flags & kSaveDirect)
    {
        Flags &= ~kSaveDirect;
        CObjectStream Stream;
        if (!Stream.Open(Path, Flags | CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop))
            return false;
        WriteTagged(&Stream);
        return Stream.Close();
    }
    CObjectStream Memory;
    Memory.Attach(JNEW CMemFileBuf, Flags | CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    WriteTagged(&Memory);
    // Finishing the references first makes the buffer complete before it is compared or copied;
    // the stream stays open because both steps still read from it.
    Memory.FinishReferences();
    {
        // The inner block destroys the old file's object before the same path is opened again for
        // writing.
        CFile Old;
        // Equal contents count as a successful save, and the existing file is not rewritten. A
        // missing or unreadable old file simply leads on to the write.
        if (Old.Open(Path, Flags | CFile::modeRead) && Old.CompareContents(&Memory)) return true;
    }
    CFile File;
    if (!File.Open(Path, Flags | CFile::modeCreate | CFile::modeWrite)) return false;
    if (!CopyFileContents(&Memory, &File, nullptr)) return false;
    return File.Close();
}
