// The panel's strip of the area under every dither, as a user sees it: each sample's pixels
// against tavimo-sprite's file for that dither, a click that takes the dither as one undo
// step, and the strip folded away and remembered.

#include "window_test_support.h"

#include "window/compare_strip.h"
#include "window/main_window.h"
#include "window/sprite_panel.h"

#include "core/convert_area.h"
#include "core/picture.h"
#include "core/sprite_settings.h"
#include "workspace/dither_comparison.h"

#include "../workspace/held_runner.h"
#include "../workspace/ramp_picture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

namespace {

// Colour with a band of transparent pixels, for the transparent-level option.
QImage Test_Picture() {
    return Painted_Image(
        260, 200,
        [](int x, int y) {
            const int alpha = (x / 11 + y / 7) % 6 == 0 ? 30 : 255;
            return QColor::fromRgba(
                qRgba((x * 5 + y * 2) % 256, (x * 3 + y * 7) % 256, (x * y / 7) % 256, alpha));
        },
        QImage::Format_ARGB32);
}

Conversion_Settings Strip_Settings(const Conversion_Options& options) {
    return {32, 20, 2, options, 0};
}

QString Text_Of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

class Compare_Strip_Test : public Window_Test_Fixture {
    Q_OBJECT

    Dither_Sample* Sample(Dither dither) const {
        for (Dither_Sample* sample : form_->findChildren<Dither_Sample*>())
            if (sample->Dither_Shown() == dither)
                return sample;
        qFatal("No sample shows %s", Dither_Name(dither).data());
    }

    /// The level each sprite pixel of the sample shows, read off its drawn pixels.
    static Sprite_Levels Sample_Levels(Dither_Sample* sample) {
        return Levels_Drawn(sample->grab().toImage(), sample->Sprite_Place(),
                            sample->Magnification());
    }

    /// tavimo-sprite's sprite of the window's area and options under `dither`, through the
    /// core's reader.
    Sprite_Levels Converter_Levels(Dither dither, const QStringList& options) const {
        QStringList arguments = QStringList{In_Folder("picture.png")} << Area_Arguments()
                                                                      << options;
        arguments << "--dither" << Text_Of(Dither_Name(dither));
        // The converter takes serpentine only where it does something.
        if (form_->State().Sprite.options.Serpentine && Diffuses_Error(dither))
            arguments << "--serpentine";
        arguments << "--output" << In_Folder("compared.Sprite");
        const QByteArray bytes = Converter_Output(arguments, In_Folder("compared.Sprite"));
        if (bytes.isEmpty())
            return {};
        return Parse_Sprite(bytes).levels;
    }

    /// Whether every sample of `strip` shows the core's sprite of the area at (left, top) of
    /// `picture` under its dither.
    static bool Shows_Area(Compare_Strip& strip, const Picture& picture, int left,
                           const Conversion_Options& options) {
        for (Dither_Sample* sample : strip.findChildren<Dither_Sample*>()) {
            Conversion_Options under = options;
            under.Dithering = sample->Dither_Shown();
            const Result<Sprite_Levels> expected =
                Convert_Area(picture, left, 0, Strip_Settings(under), Background_Colour);
            if (!expected || Levels_Of(Sample_Levels(sample)) != Levels_Of(expected.value()))
                return false;
        }
        return true;
    }

    void Unfold() {
        if (!form_->Panel().Strip().Open())
            Click("Compare_Toggle");
        QVERIFY(Child("Compare_Samples")->isVisible());
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void samplesAreTheConvertersSprites_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("serpentine");
        QTest::addColumn<int>("nudges");
        QTest::newRow("plain") << QStringList{} << false << 0;
        QTest::newRow("serpentine, luma, adjusted, transparent, moved")
            << QStringList{"--grey",    "luma", "--contrast",    "40", "--gamma", "1.60",
                           "--sharpen", "120",  "--transparent", "1"}
            << true << 7;
    }

    // Every dither's sample is the file tavimo-sprite writes for it, pixel for pixel, with
    // the other options as the panel sets them, and follows the frame without a click.
    void samplesAreTheConvertersSprites() {
        QFETCH(QStringList, options);
        QFETCH(bool, serpentine);
        QFETCH(int, nudges);
        Open_With_Picture(Test_Picture());
        Click("Up3");
        Click("Down2");
        Unfold();
        if (serpentine) {
            Child<QComboBox>("Grey_Choice")
                ->setCurrentIndex(
                    Child<QComboBox>("Grey_Choice")->findData(QString::fromUtf8(Grey_Name(Grey_Rule::Luma))));
            Child<QSpinBox>("Contrast_Box")->setValue(40);
            Child<QSpinBox>("Gamma_Box")->setValue(160);
            Child<QSpinBox>("Sharpen_Box")->setValue(120);
            auto* transparent = Child<QComboBox>("Transparent_Choice");
            transparent->setCurrentIndex(transparent->findData(QStringLiteral("1")));
            Child<QComboBox>("Dither_Choice")
                ->setCurrentIndex(Child<QComboBox>("Dither_Choice")
                                      ->findData(QString::fromUtf8(Dither_Name(Dither::Floyd_Steinberg))));
            Child<QCheckBox>("Serpentine_Choice")->setChecked(true);
        }
        Focus_Toolbar();
        for (int i = 0; i < nudges; ++i)
            Key(i % 2 ? Qt::Key_Down : Qt::Key_Right);
        const std::vector<Dither> dithers = Compared_Dithers();
        QCOMPARE(form_->findChildren<Dither_Sample*>().size(), qsizetype(dithers.size()));
        for (const Dither dither : dithers) {
            const Sprite_Levels written = Converter_Levels(dither, options);
            QVERIFY(!written.levels.empty());
            QTRY_COMPARE(Levels_Of(Sample_Levels(Sample(dither))), Levels_Of(written));
            // Named as the dither list names it.
            auto* list = Child<QComboBox>("Dither_Choice");
            QCOMPARE(Sample(dither)->text(),
                     list->itemText(list->findData(QString::fromUtf8(Dither_Name(dither)))));
        }
    }

    // A click on a sample takes its dither: the list, the panel's sprite and the checked
    // sample follow, and one Undo puts the dither before it back.
    void clickTakesTheDitherAsOneUndoStep() {
        Open_With_Picture(Test_Picture());
        Unfold();
        Child<QComboBox>("Dither_Choice")
            ->setCurrentIndex(
                Child<QComboBox>("Dither_Choice")->findData(QString::fromUtf8(Dither_Name(Dither::Atkinson))));
        QVERIFY(Sample(Dither::Atkinson)->isChecked());
        const Sprite_Levels before = Shown_Levels();
        QTRY_VERIFY(Sample(Dither::Stucki)->Magnification() > 0);
        const Sprite_Levels stucki = Sample_Levels(Sample(Dither::Stucki));
        const int steps = form_->Undo_Stack().count();

        QTest::mouseClick(Sample(Dither::Stucki), Qt::LeftButton);
        QCOMPARE(form_->State().Sprite.options.Dithering, Dither::Stucki);
        QCOMPARE(Child<QComboBox>("Dither_Choice")->currentText(), QStringLiteral("Stucki"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(stucki));
        QVERIFY(Sample(Dither::Stucki)->isChecked());
        QVERIFY(!Sample(Dither::Atkinson)->isChecked());
        QCOMPARE(form_->Undo_Stack().count(), steps + 1);
        // The sample of the dither in use taken again is no step.
        QTest::mouseClick(Sample(Dither::Stucki), Qt::LeftButton);
        QCOMPARE(form_->Undo_Stack().count(), steps + 1);

        Focus_Toolbar();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->State().Sprite.options.Dithering, Dither::Atkinson);
        QCOMPARE(Child<QComboBox>("Dither_Choice")->currentText(), QStringLiteral("Atkinson"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(before));
        QVERIFY(Sample(Dither::Atkinson)->isChecked());
        QVERIFY(!Sample(Dither::Stucki)->isChecked());

        // From the keyboard: Space on a focused sample takes it too.
        Sample(Dither::Burkes)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Sample(Dither::Burkes)));
        Key(Qt::Key_Space);
        QCOMPARE(form_->State().Sprite.options.Dithering, Dither::Burkes);
        QCOMPARE(form_->Undo_Stack().count(), steps + 1);
    }

    // Folded, the strip shows no sample and converts nothing; unfolded, it catches up with
    // the frame moved meanwhile. Its state lasts to the next start, and Ctrl+Shift+D (the
    // View menu's command, named in the toggle's tooltip) folds it too.
    void foldingHidesTheStripAndIsRemembered() {
        const QString store_path = In_Folder("settings/Tavimo.conf");
        {
            QSettings store(store_path, QSettings::IniFormat);
            Open_With_Picture(Test_Picture(), {&store});
            // The panel itself starts folded on a narrow screen.
            if (!form_->Panel().Panel_Shown())
                Click("Panel_Toggle");
            // Folded at the first start.
            QVERIFY(!form_->Panel().Strip().Open());
            QVERIFY(Child("Compare_Toggle")->isVisible());
            QVERIFY(!Sample(Dither::Sierra)->isVisible());
            QVERIFY(Child("Compare_Toggle")->toolTip().contains(QStringLiteral("Ctrl+Shift+D")));
            Focus_Toolbar();
            Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(form_->Panel().Strip().Open());
            QVERIFY(Sample(Dither::Sierra)->isVisible());
            QTRY_VERIFY(Sample(Dither::Sierra)->Magnification() > 0);
            Click("Compare_Toggle");
            QVERIFY(!Sample(Dither::Sierra)->isVisible());
            QCOMPARE(Sample(Dither::Sierra)->Magnification(), 0);
            Focus_Toolbar();
            Key(Qt::Key_Left);
            Key(Qt::Key_Left);
            Click("Compare_Toggle");
            const Sprite_Levels written = Converter_Levels(Dither::Sierra, {});
            QTRY_COMPARE(Levels_Of(Sample_Levels(Sample(Dither::Sierra))), Levels_Of(written));
            form_.reset();
        }
        {
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form({&store});
            QVERIFY(form_->Panel().Strip().Open());
            QVERIFY(Child("Compare_Samples")->isVisible());
            Click("Compare_Toggle");
            form_.reset();
        }
        QSettings store(store_path, QSettings::IniFormat);
        Open_Form({&store});
        QVERIFY(!form_->Panel().Strip().Open());
        QVERIFY(!Child("Compare_Samples")->isVisible());
    }

    // While the area keeps moving (a drag, a held arrow key) the strip asks its worker for
    // nothing; once the moves pause, every sample is the final area's sprite. An option
    // changed, which is no move, is asked for at once.
    void movesAreComparedOnceTheyPause() {
        const Picture picture = Ramp_Picture(300, 60);
        Conversion_Options options;
        options.Dithering = Dither::Atkinson;
        options.Transparent_Level = 2;
        // The area at `left` converted, told to the strip as the frame at `frame_left`.
        const auto ask_at = [&picture](Compare_Strip& strip, int left,
                                       const Conversion_Options& with, int frame_left) {
            const Result<Area_Conversion> converted =
                Convert_Area_With_Means(picture, left, 0, Strip_Settings(with), Background_Colour);
            QVERIFY(converted.ok());
            strip.Compare(converted.value(), with, {frame_left, 0, 64, 40});
        };
        auto held = std::make_unique<Held_Runner>();
        Held_Runner* runner = held.get();
        Compare_Strip strip(nullptr, {}, std::move(held));
        strip.Set_Open(true);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));

        int left = 0;
        ask_at(strip, left, options, left);
        // The first ask of these options is compared at once.
        QCOMPARE(runner->jobs.size(), std::size_t(1));
        runner->Run_All();
        QTRY_VERIFY(Shows_Area(strip, picture, left, options));

        // Moves come every few milliseconds, for several pauses' time in all.
        QElapsedTimer streaming;
        streaming.start();
        QElapsedTimer since_move;
        bool held_up = false;
        while (streaming.elapsed() < 4 * Compare_Strip::Move_Pause) {
            since_move.start();
            ++left;
            ask_at(strip, left, options, left);
            QTest::qWait(4);
            if (since_move.elapsed() < Compare_Strip::Move_Pause) {
                QVERIFY2(runner->jobs.empty(), "a comparison was asked for between two moves");
            } else {
                // The machine held the test up for a pause: the strip was right to catch up.
                held_up = true;
                runner->Run_All();
            }
        }
        QVERIFY(left > 4);
        if (!held_up)
            QVERIFY(!Shows_Area(strip, picture, left, options));
        // The moves paused: the comparison is asked for after the pause, and shows the last area.
        QTRY_VERIFY(!runner->jobs.empty());
        // A coarse timer may fire up to a twentieth early.
        QVERIFY(since_move.elapsed() >= Compare_Strip::Move_Pause * 19 / 20);
        runner->Run_All();
        QTRY_VERIFY(Shows_Area(strip, picture, left, options));
        QVERIFY(runner->jobs.empty());

        // Serpentine changes what the samples show, and is no move: asked for at once.
        options.Serpentine = true;
        ask_at(strip, left, options, left);
        QCOMPARE(runner->jobs.size(), std::size_t(1));
        runner->Run_All();
        QTRY_VERIFY(Shows_Area(strip, picture, left, options));
        // Nor is another frame of the sheet played where the frame stays.
        ask_at(strip, left + 40, options, left);
        QCOMPARE(runner->jobs.size(), std::size_t(1));
        runner->Run_All();
        QTRY_VERIFY(Shows_Area(strip, picture, left + 40, options));
    }

    // Shown a sprite file, the panel's options do not apply, and neither does a sample.
    void aSampleTakesNothingWhileAFileIsShown() {
        Open_With_Picture(Test_Picture());
        Unfold();
        Click("Preview_Sprite");
        Click("Create_Sprite");
        QVERIFY(form_->Open_Sprite_File(In_Folder("picture.Sprite")));
        QTest::mouseClick(Sample(Dither::Burkes), Qt::LeftButton);
        QCOMPARE(form_->State().Sprite.options.Dithering, Dither::None);
    }
};

QTEST_MAIN(Compare_Strip_Test)
#include "compare_strip_test.moc"
