// What the DXF writer's tests share: the pairs and nested records of a written list, and ezdxf
// (an independent reader, run through /usr/bin/python3) loading and auditing a written drawing.
#pragma once

#include "imex/QVDXFSection.h"
#include "imex/QVDoc2DXFExporter.h"
#include "instruments/QVBeam.h"
#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <vector>

// The writer's preferences: the version, attributes included and shown, page coordinates.
inline void preferDXF(qint64 version, bool attributes = false, bool show = false, bool pageCoordinates = false)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(version, QVDoc2DXFExporter::VersionPreference);
    defaults.setBool(attributes, QVDoc2DXFExporter::IncludesAttributesPreference);
    defaults.setBool(show, QVDoc2DXFExporter::ShowAttributesPreference);
    defaults.setBool(pageCoordinates, QVBeam::ExportDocumentCoordinatesPreference);
}

// The pairs of a list as "code=value".
inline QStringList dxfPairsOf(const QVDXFSection &section)
{
    QStringList pairs;
    for (const QVDXFMember &member : section.objects())
        if (const QVDXFPair *pair = member.pair())
            pairs << QStringLiteral("%1=%2").arg(pair->code()).arg(pair->value().value_or(QString()));
    return pairs;
}

// The nested records of a list that are of the kind.
template <class Record> std::vector<const Record *> dxfRecordsOf(const QVDXFSection &section)
{
    std::vector<const Record *> records;
    for (const QVDXFMember &member : section.objects())
        if (auto *record = dynamic_cast<const Record *>(member.section()))
            records.push_back(record);
    return records;
}

inline bool ezdxfIsInstalled()
{
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import ezdxf"});
    return probe.waitForFinished(-1) && probe.exitCode() == 0;
}

// Writes the text to the path and has ezdxf read and audit it: the model space's entity types,
// sorted and joined by blanks, or the audit's errors as a test failure.
inline QString ezdxfModelSpaceTypes(const QString &text, const QString &path)
{
    EXPECT_TRUE(AtomicFile::write(path, text.toUtf8())) << path.toStdString();
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, ezdxf\n"
                  "doc = ezdxf.readfile(sys.argv[1])\n"
                  "auditor = doc.audit()\n"
                  "print(' '.join(sorted(e.dxftype() for e in doc.modelspace())))\n"
                  "print(doc.dxfversion, len(auditor.errors), [e.message for e in auditor.errors], file=sys.stderr)\n"
                  "sys.exit(1 if auditor.errors else 0)\n",
                  path});
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}
