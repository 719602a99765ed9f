// Any process can fill the clipboard: every prefix of a valid shapes archive, instrument-type
// archive and clip, and thousands of random byte flips of each, paste nothing or what survived,
// without a crash or a sanitizer report, and leave every object in one container.
#include "ClipboardStandIns.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVClipFormat.h"
#include "shapes/QVGroup.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextShapeClasses.h"

#include <QMimeData>
#include <QRandomGenerator>

namespace
{

class ClipboardRobustnessTest : public PasteFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        PasteFixture::SetUp();
        UserDefaults::standard().setBool(true, QVClipFormat::XMLPasteboardPreference);

        auto light = newLight("S26");
        light->setLocation(QPointF(100, 100));
        light->setInfo(QStringLiteral("3"), QStringLiteral("chan"));
        light->addInfoTextFieldForKey(QStringLiteral("chan"));
        auto box = std::make_shared<QVShape>();
        box->init();
        box->setSize(QSizeF(20, 10));
        layer()->addObject(box);
        auto a = std::make_shared<QVShape>(), b = std::make_shared<QVShape>();
        for (const auto &member : {a, b}) {
            member->init();
            member->setSize(QSizeF(5, 5));
            layer()->addObject(member);
        }
        auto group = QVGroup::groupWithArray({a, b}, layer());
        layer()->removeObject(a);
        layer()->removeObject(b);
        layer()->addObject(group);
        const std::shared_ptr<QVShape> label = light->infoTextFields()->labelForKey(QStringLiteral("chan"));
        selection().setSelection(QList<std::shared_ptr<QVShape>>{light, label, box, group});
        valid.reset(selection().copyDataForSelection());
        settle();
        baseline = layer()->objects().size();
        originalKey = document->key()->copy();
        typeCount = originalKey->entries().size();
    }
    // Pastes the bytes as the one format, then takes back whatever it added.
    void pasteAndClear(const QString &format, const QByteArray &bytes, qsizetype *added = nullptr)
    {
        QMimeData data;
        data.setData(format, bytes);
        selection().paste(&data);
        if (added)
            *added = layer()->objects().size() - baseline;
        ASSERT_LE(layer()->objects().size(), baseline + 4);
        ASSERT_TRUE(document->layerManager()->holdsEachObjectOnce());
        selection().resetSelection();
        QVShapeList kept = layer()->objects();
        kept.resize(baseline);
        layer()->set_objects(kept);
        // Damaged types that were added would make every later key copy longer.
        if (document->key()->entries().size() != typeCount)
            document->setKey(originalKey->copy());
        undo()->removeAllActions();
    }

    std::unique_ptr<QMimeData> valid;
    qsizetype baseline = 0;
    QVKeyPtr originalKey;
    qsizetype typeCount = 0;
};

} // namespace

TEST_P(ClipboardRobustnessTest, PrefixesAndFlippedBytesPasteNothingOrWhatSurvived)
{
    const QString format = QString::fromLatin1(GetParam());
    QRandomGenerator random(68);
    const QByteArray bytes = valid->data(format);
    ASSERT_FALSE(bytes.isEmpty());
    // The whole still pastes: the light, the box and the group.
    qsizetype added = 0;
    pasteAndClear(format, bytes, &added);
    EXPECT_EQ(added, format == QVClipFormat::KeyEntriesType ? 0 : 3);
    for (qsizetype length = 0; length < bytes.size(); ++length)
        pasteAndClear(format, bytes.left(length));
    for (int flip = 0; flip < 10000; ++flip) {
        QByteArray damaged = bytes;
        const qsizetype at = qsizetype(random.bounded(quint32(damaged.size())));
        damaged[at] = char(damaged[at] ^ char(1 + random.bounded(255)));
        pasteAndClear(format, damaged);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, ClipboardRobustnessTest, ::testing::Values("qv_shapes", "qv_key_entries", "text/plain"));
