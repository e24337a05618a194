<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Folder_Listing</name>
    <message>
        <source>Cannot open the folder &quot;%1&quot;: %2</source>
        <translation>Der Ordner &quot;%1&quot; lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Cannot open the drive &quot;%1&quot;: %2</source>
        <translation>Das Laufwerk &quot;%1&quot; lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>it does not exist.</source>
        <translation>es gibt ihn nicht.</translation>
    </message>
    <message>
        <source>it is not a folder.</source>
        <translation>es ist kein Ordner.</translation>
    </message>
    <message>
        <source>there is no permission to read it.</source>
        <translation>es fehlt die Berechtigung, ihn zu lesen.</translation>
    </message>
    <message>
        <source>the drive is not ready.</source>
        <translation>das Laufwerk ist nicht bereit.</translation>
    </message>
</context>
<context>
    <name>Frames_Controls</name>
    <message>
        <source>Frames across the sheet, the area being the first (--frames)</source>
        <translation>Einzelbilder nebeneinander auf dem Bogen, der Bereich ist das erste (--frames)</translation>
    </message>
    <message>
        <source>Frames down the sheet, the area being the first (--frames)</source>
        <translation>Einzelbilder untereinander auf dem Bogen, der Bereich ist das erste (--frames)</translation>
    </message>
    <message>
        <source>Fra&amp;mes</source>
        <translation>Ein&amp;zelbilder</translation>
    </message>
    <message>
        <source>Picture pixels from one frame&apos;s left edge to the next one&apos;s (--step); Area: the area&apos;s width</source>
        <translation>Bildpixel vom linken Rand eines Einzelbilds zu dem des nächsten (--step); Bereich: die Breite des Bereichs</translation>
    </message>
    <message>
        <source>Picture pixels from one frame&apos;s top edge to the next one&apos;s (--step); Area: the area&apos;s height</source>
        <translation>Bildpixel vom oberen Rand eines Einzelbilds zu dem des nächsten (--step); Bereich: die Höhe des Bereichs</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Ste&amp;p</source>
        <translation>&amp;Versatz</translation>
    </message>
    <message>
        <source>How many frames a second the panel shows while it plays them</source>
        <translation>Wie viele Einzelbilder je Sekunde die Leiste beim Abspielen zeigt</translation>
    </message>
    <message>
        <source>&amp;Frames per second</source>
        <translation>Bilder pro Se&amp;kunde</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Shows the frame before this one</source>
        <translation>Zeigt das Einzelbild vor diesem</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Shows the frames in turn, over and over</source>
        <translation>Zeigt die Einzelbilder nacheinander, immer wieder</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Shows the frame after this one</source>
        <translation>Zeigt das Einzelbild nach diesem</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stops at the frame shown</source>
        <translation>Hält beim gezeigten Einzelbild an</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Einzelbild %1 von %2</translation>
    </message>
    <message>
        <source>E&amp;very GIF frame</source>
        <translation>&amp;Jedes GIF-Einzelbild</translation>
    </message>
    <message>
        <source>Takes every frame of the animated GIF at the one area, as players show them, instead of a grid (--gif-frames)</source>
        <translation>Nimmt jedes Einzelbild des animierten GIFs am selben Bereich, wie Abspieler sie zeigen, statt eines Rasters (--gif-frames)</translation>
    </message>
</context>
<context>
    <name>Main_Window</name>
    <message>
        <source>EXIT</source>
        <translation>ENDE</translation>
    </message>
    <message>
        <source>Load Image</source>
        <translation>Bild laden</translation>
    </message>
    <message>
        <source>Width up</source>
        <translation>Breite höher</translation>
    </message>
    <message>
        <source>Width down</source>
        <translation>Breite niedriger</translation>
    </message>
    <message>
        <source>Height up</source>
        <translation>Höhe höher</translation>
    </message>
    <message>
        <source>Height down</source>
        <translation>Höhe niedriger</translation>
    </message>
    <message>
        <source>Scale up</source>
        <translation>Maßstab höher</translation>
    </message>
    <message>
        <source>Scale down</source>
        <translation>Maßstab niedriger</translation>
    </message>
    <message>
        <source>Preview Sprite</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Create Sprite</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Ends Tavimo at once</source>
        <translation>Beendet Tavimo sofort</translation>
    </message>
    <message>
        <source>Shows or hides the picture browser (Ctrl+O)</source>
        <translation>Zeigt oder verbirgt die Bildauswahl (Strg+O)</translation>
    </message>
    <message>
        <source>Sprite width, 8 to 128 in steps of 8: type a value and press Enter</source>
        <translation>Sprite-Breite, 8 bis 128 in Schritten von 8: Wert eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Sprite height, 1 to 96: type a value and press Enter</source>
        <translation>Sprite-Höhe, 1 bis 96: Wert eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Picture pixels per sprite pixel, 1 to 20: type a value and press Enter</source>
        <translation>Bildpixel je Sprite-Pixel, 1 bis 20: Wert eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Paints the area in the sprite&apos;s four greys (Ctrl+P)</source>
        <translation>Malt den Bereich in den vier Grautönen des Sprites (Strg+P)</translation>
    </message>
    <message>
        <source>Writes the sprite file beside the picture (Ctrl+S)</source>
        <translation>Schreibt die Sprite-Datei neben das Bild (Strg+S)</translation>
    </message>
    <message>
        <source>No picture loaded.</source>
        <translation>Kein Bild geladen.</translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation>%1 geschrieben</translation>
    </message>
    <message>
        <source>Showing %1</source>
        <translation>Zeige %1</translation>
    </message>
    <message>
        <source>%1 (%2 × %3) – Tavimo</source>
        <translation>%1 (%2 × %3) – Tavimo</translation>
    </message>
    <message>
        <source>Copied the sprite text of the area</source>
        <translation>Sprite-Text des Bereichs kopiert</translation>
    </message>
    <message>
        <source>Create Sprite As</source>
        <translation>Sprite erstellen als</translation>
    </message>
    <message>
        <source>Sprite files (*.Sprite);;All files (*)</source>
        <translation>Sprite-Dateien (*.Sprite);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The settings cannot be written to %1, so this run&apos;s sizes, scale, folder and options will not be remembered.</source>
        <translation>Die Einstellungen können nicht nach %1 geschrieben werden; Größen, Maßstab, Ordner und Optionen dieses Laufs bleiben daher nicht erhalten.</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>&amp;Left (--left)</source>
        <translation>&amp;Links (--left)</translation>
    </message>
    <message>
        <source>&amp;Top (--top)</source>
        <translation>&amp;Oben (--top)</translation>
    </message>
    <message>
        <source>No recent pictures</source>
        <translation>Keine zuletzt geöffneten Bilder</translation>
    </message>
    <message>
        <source>Added %1 to %2</source>
        <translation>%1 zu %2 hinzugefügt</translation>
    </message>
    <message>
        <source>Set %1 from %2, line %3</source>
        <translation>%1 aus %2, Zeile %3, eingestellt</translation>
    </message>
    <message>
        <source>The picture changed on disk and cannot be read now, so the one read before stays shown. %1</source>
        <translation>Das Bild wurde auf der Festplatte geändert und lässt sich jetzt nicht lesen; das zuvor gelesene bleibt angezeigt. %1</translation>
    </message>
    <message>
        <source>Read %1 again: it changed on disk</source>
        <translation>%1 neu gelesen: es wurde auf der Festplatte geändert</translation>
    </message>
</context>
<context>
    <name>Picture_Browser_Widget</name>
    <message>
        <source>Drives and mounted volumes</source>
        <translation>Laufwerke und eingehängte Datenträger</translation>
    </message>
    <message>
        <source>Click a folder to open it</source>
        <translation>Einen Ordner anklicken, um ihn zu öffnen</translation>
    </message>
    <message>
        <source>Click a picture to load it; double-click to load it and close the browser</source>
        <translation>Ein Bild anklicken, um es zu laden; Doppelklick lädt es und schließt die Auswahl</translation>
    </message>
    <message>
        <source>Drag to widen or narrow the browser</source>
        <translation>Ziehen, um die Auswahl breiter oder schmaler zu machen</translation>
    </message>
</context>
<context>
    <name>Picture_View_Widget</name>
    <message>
        <source>Moves the picture</source>
        <translation>Verschiebt das Bild</translation>
    </message>
</context>
<context>
    <name>Recipe_List</name>
    <message>
        <source>Shows or hides the sprites of the recipe of the picture&apos;s folder</source>
        <translation>Zeigt oder verbirgt die Sprites des Rezepts im Ordner des Bildes</translation>
    </message>
    <message>
        <source>Add to recipe</source>
        <translation>Zum Rezept hinzufügen</translation>
    </message>
    <message>
        <source>Adds the picture, the area, the sizes and the options to the recipe of the picture&apos;s folder, tavimo.toml (Ctrl+R)</source>
        <translation>Fügt Bild, Bereich, Größen und Optionen dem Rezept im Ordner des Bildes hinzu, tavimo.toml (Strg+R)</translation>
    </message>
    <message>
        <source>Click a sprite of the recipe to load its picture and set its frame and options</source>
        <translation>Klicken Sie auf ein Sprite des Rezepts, um sein Bild zu laden und Rahmen und Optionen einzustellen</translation>
    </message>
    <message>
        <source>Recipe (%1)</source>
        <translation>Rezept (%1)</translation>
    </message>
    <message>
        <source>No recipe in this folder yet: Add to recipe makes %1.</source>
        <translation>In diesem Ordner gibt es noch kein Rezept: „Zum Rezept hinzufügen“ legt %1 an.</translation>
    </message>
    <message>
        <source>centred</source>
        <translation>zentriert</translation>
    </message>
    <message>
        <source>at %1, %2</source>
        <translation>bei %1, %2</translation>
    </message>
    <message>
        <source>%1 – %2, %3 × %4 %5, scale %6</source>
        <translation>%1 – %2, %3 × %4 %5, Maßstab %6</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>The recipe lists no sprites yet.</source>
        <translation>Das Rezept führt noch keine Sprites auf.</translation>
    </message>
</context>
<context>
    <name>Settings_Store</name>
    <message>
        <source>The settings file &quot;%1&quot; is not a regular file (a pipe, device or folder is there); this run starts with the first-start settings and does not keep them.</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; ist keine gewöhnliche Datei (dort liegt eine Pipe, ein Gerät oder ein Ordner); dieser Lauf beginnt mit den Einstellungen des ersten Starts und behält sie nicht.</translation>
    </message>
</context>
<context>
    <name>Sprite_Panel</name>
    <message>
        <source>None (the cuts)</source>
        <translation>Keins (die Schwellen)</translation>
    </message>
    <message>
        <source>Ordered</source>
        <translation>Geordnet</translation>
    </message>
    <message>
        <source>Floyd–Steinberg</source>
        <translation>Floyd–Steinberg</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson</translation>
    </message>
    <message>
        <source>No picture loaded.</source>
        <translation>Kein Bild geladen.</translation>
    </message>
    <message>
        <source>Pixel &amp;grid</source>
        <translation>Pixel&amp;gitter</translation>
    </message>
    <message>
        <source>Lines between the sprite&apos;s pixels</source>
        <translation>Linien zwischen den Pixeln des Sprites</translation>
    </message>
    <message>
        <source>&amp;Near a cut</source>
        <translation>&amp;Nahe einer Schwelle</translation>
    </message>
    <message>
        <source>Chooses levels by dithering instead of the cuts</source>
        <translation>Wählt die Stufen durch Dithering statt durch die Schwellen</translation>
    </message>
    <message>
        <source>&amp;Dither</source>
        <translation>&amp;Dithering</translation>
    </message>
    <message>
        <source>A block mean that reaches this cut is one level up</source>
        <translation>Ein Blockmittel, das diese Schwelle erreicht, liegt eine Stufe höher</translation>
    </message>
    <message>
        <source>&amp;Cuts</source>
        <translation>S&amp;chwellen</translation>
    </message>
    <message>
        <source>&amp;Invert</source>
        <translation>&amp;Invertieren</translation>
    </message>
    <message>
        <source>Each block mean m becomes 255 - m</source>
        <translation>Jedes Blockmittel m wird zu 255 - m</translation>
    </message>
    <message>
        <source>&amp;Auto-levels</source>
        <translation>&amp;Auto-Tonwert</translation>
    </message>
    <message>
        <source>Stretches the area&apos;s block means to the full range 0 to 255</source>
        <translation>Streckt die Blockmittel des Bereichs auf den vollen Umfang 0 bis 255</translation>
    </message>
    <message>
        <source>The background</source>
        <translation>Der Hintergrund</translation>
    </message>
    <message>
        <source>Level %1</source>
        <translation>Stufe %1</translation>
    </message>
    <message>
        <source>What a block at least half of whose pixels are transparent becomes</source>
        <translation>Was aus einem Block wird, dessen Pixel mindestens zur Hälfte transparent sind</translation>
    </message>
    <message>
        <source>&amp;Transparent</source>
        <translation>&amp;Transparent</translation>
    </message>
    <message>
        <source>&amp;Label</source>
        <translation>&amp;Label</translation>
    </message>
    <message>
        <source>Hides the sprite panel</source>
        <translation>Verbirgt die Sprite-Leiste</translation>
    </message>
    <message>
        <source>Shows the sprite panel</source>
        <translation>Zeigt die Sprite-Leiste</translation>
    </message>
    <message>
        <source>Sprite %1 × %2, as Create writes it</source>
        <translation>Sprite %1 × %2, wie Erstellen es schreibt</translation>
    </message>
    <message>
        <source>%1: %2 × %3, label %4</source>
        <translation>%1: %2 × %3, Label %4</translation>
    </message>
    <message>
        <source>Level 0: %1   1: %2   2: %3   3: %4</source>
        <translation>Stufe 0: %1   1: %2   2: %3   3: %4</translation>
    </message>
    <message>
        <source>Near a cut (within 4): 1 pixel</source>
        <translation>Nahe einer Schwelle (bis 4): 1 Pixel</translation>
    </message>
    <message>
        <source>Near a cut (within 4): %1 pixels</source>
        <translation>Nahe einer Schwelle (bis 4): %1 Pixel</translation>
    </message>
    <message>
        <source>Near a cut: a file holds no block means</source>
        <translation>Nahe einer Schwelle: eine Datei hat keine Blockmittel</translation>
    </message>
    <message>
        <source>Near a cut: only without dithering</source>
        <translation>Nahe einer Schwelle: nur ohne Dithering</translation>
    </message>
    <message>
        <source>Blue noise</source>
        <translation>Blaues Rauschen</translation>
    </message>
    <message>
        <source>Mean of red, green, blue</source>
        <translation>Mittel aus Rot, Grün, Blau</translation>
    </message>
    <message>
        <source>Luma (Rec. 601)</source>
        <translation>Luma (Rec. 601)</translation>
    </message>
    <message>
        <source>Hatches the pixels whose block mean lies within 4 of a cut, where a small change in the picture gives another level</source>
        <translation>Schraffiert die Pixel, deren Blockmittel höchstens 4 von einer Schwelle entfernt liegt, wo eine kleine Änderung im Bild eine andere Stufe ergibt</translation>
    </message>
    <message>
        <source>&amp;Serpentine</source>
        <translation>&amp;Serpentine</translation>
    </message>
    <message>
        <source>Error diffusion scans every other row right to left, so that its pattern leans to neither diagonal</source>
        <translation>Die Fehlerverteilung läuft jede zweite Zeile von rechts nach links, damit ihr Muster zu keiner Diagonale neigt</translation>
    </message>
    <message>
        <source>How a pixel&apos;s red, green and blue make its grey: their mean, or 0.299 R + 0.587 G + 0.114 B</source>
        <translation>Wie Rot, Grün und Blau eines Pixels sein Grau ergeben: ihr Mittel oder 0,299 R + 0,587 G + 0,114 B</translation>
    </message>
    <message>
        <source>G&amp;rey</source>
        <translation>G&amp;rau</translation>
    </message>
    <message>
        <source>Lin&amp;ear light</source>
        <translation>Lin&amp;eares Licht</translation>
    </message>
    <message>
        <source>Averages the greys in linear light, decoded from sRGB, and encodes the block&apos;s mean back</source>
        <translation>Mittelt die Grautöne in linearem Licht, aus sRGB decodiert, und codiert das Blockmittel zurück</translation>
    </message>
    <message>
        <source>The label stays %1: &quot;%2&quot; is not a letter or _ followed by letters, digits or _, at most 17 characters.</source>
        <translation>Das Label bleibt %1: &quot;%2&quot; ist kein Buchstabe oder _ mit folgenden Buchstaben, Ziffern oder _, höchstens 17 Zeichen.</translation>
    </message>
</context>
<context>
    <name>Status_Row</name>
    <message>
        <source>Image Position:</source>
        <translation>Bildposition:</translation>
    </message>
    <message>
        <source>Sprite Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Scale=</source>
        <translation>Maß=</translation>
    </message>
</context>
<context>
    <name>Typed_Value</name>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>eine leere Eingabe</translation>
    </message>
    <message>
        <source>a whole number from %1 in steps of %2</source>
        <translation>ganze Zahl von %1 in Schritten von %2</translation>
    </message>
    <message>
        <source>a whole number from %1</source>
        <translation>ganze Zahl von %1</translation>
    </message>
    <message>
        <source>%1 stays as it was: %2 is not %3.</source>
        <translation>%1 bleibt unverändert: %2 ist keine %3.</translation>
    </message>
    <message>
        <source>%1 lies outside %2</source>
        <translation>%1 liegt außerhalb von %2</translation>
    </message>
    <message>
        <source>%1 is not a multiple of %2</source>
        <translation>%1 ist kein Vielfaches von %2</translation>
    </message>
    <message>
        <source>%1 set to %2: %3.</source>
        <translation>%1 auf %2 gesetzt: %3.</translation>
    </message>
</context>
</TS>
