<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Compare_Strip</name>
    <message>
        <source>Shows or hides the area&apos;s sprite under every dither, so that one is taken with a click</source>
        <translation>Zeigt oder verbirgt das Sprite des Bereichs mit jedem Dithering, damit ein Klick eines wählt</translation>
    </message>
    <message>
        <source>Compare the dithers</source>
        <translation>Ditherings vergleichen</translation>
    </message>
</context>
<context>
    <name>Dither_Sample</name>
    <message>
        <source>The area under %1; a click takes this dither</source>
        <translation>Der Bereich mit %1; ein Klick wählt dieses Dithering</translation>
    </message>
    <message>
        <source>Sample of %1</source>
        <translation>Probe mit %1</translation>
    </message>
</context>
<context>
    <name>File_Output</name>
    <message>
        <source>Cannot write the sprite file to standard output: %1.</source>
        <translation>Die Sprite-Datei lässt sich nicht auf die Standardausgabe schreiben: %1.</translation>
    </message>
    <message>
        <source>Cannot write the sprite file &quot;%1&quot;: %2.</source>
        <translation>Die Sprite-Datei &quot;%1&quot; lässt sich nicht schreiben: %2.</translation>
    </message>
    <message>
        <source>there is no permission to open the folder &quot;%1&quot;</source>
        <translation>es fehlt die Berechtigung, den Ordner &quot;%1&quot; zu öffnen</translation>
    </message>
    <message>
        <source>there is no permission to write in that folder</source>
        <translation>es fehlt die Berechtigung, in diesen Ordner zu schreiben</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>den Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>ein Teil des Pfads ist kein Ordner</translation>
    </message>
    <message>
        <source>it is a pipe that no program is reading from, which is left alone</source>
        <translation>sie ist eine Pipe, aus der kein Programm liest, und bleibt unberührt</translation>
    </message>
    <message>
        <source>there is no permission to write to it</source>
        <translation>es fehlt die Berechtigung, in sie zu schreiben</translation>
    </message>
    <message>
        <source>it changed while it was being opened</source>
        <translation>sie hat sich beim Öffnen geändert</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>it is not open for writing</source>
        <translation>sie ist nicht zum Schreiben geöffnet</translation>
    </message>
    <message>
        <source>it is a symbolic link to a file that does not exist</source>
        <translation>sie ist eine symbolische Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>ein Ordner dieses Namens steht im Weg</translation>
    </message>
    <message>
        <source>it is not a regular file but a block device or socket, which is left alone</source>
        <translation>sie ist keine gewöhnliche Datei, sondern ein Blockgerät oder Socket, und bleibt unberührt</translation>
    </message>
    <message>
        <source>it is not a regular file, and is left alone</source>
        <translation>sie ist keine gewöhnliche Datei und bleibt unberührt</translation>
    </message>
    <message>
        <source>a write failed</source>
        <translation>ein Schreibvorgang ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>the finished file could not take the place of the old one</source>
        <translation>die fertige Datei konnte die alte nicht ersetzen</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; takes no new files (it is one of the system&apos;s own, such as /proc)</source>
        <translation>der Ordner &quot;%1&quot; nimmt keine neuen Dateien auf (er gehört dem System selbst, wie /proc)</translation>
    </message>
</context>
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
    <name>Folder_Tree</name>
    <message>
        <source>&quot;%1&quot; is a chain of symbolic links that does not end</source>
        <translation>&quot;%1&quot; ist eine Kette symbolischer Verknüpfungen, die nicht endet</translation>
    </message>
    <message>
        <source>the name holds a NUL character</source>
        <translation>der Name enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>it leads to &quot;%1&quot;, outside the folder &quot;%2&quot;</source>
        <translation>es führt zu &quot;%1&quot;, außerhalb des Ordners &quot;%2&quot;</translation>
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
        <source>Frame %1 of %2, still decoding</source>
        <translation>Einzelbild %1 von %2, wird noch dekodiert</translation>
    </message>
    <message>
        <source>E&amp;very GIF frame</source>
        <translation>&amp;Jedes GIF-Einzelbild</translation>
    </message>
    <message>
        <source>Takes every frame of the animated GIF at the one area, as players show them, instead of a grid (--gif-frames)</source>
        <translation>Nimmt jedes Einzelbild des animierten GIFs am selben Bereich, wie Abspieler sie zeigen, statt eines Rasters (--gif-frames)</translation>
    </message>
    <message>
        <source>Frames across</source>
        <translation>Einzelbilder waagrecht</translation>
    </message>
    <message>
        <source>Frames down</source>
        <translation>Einzelbilder senkrecht</translation>
    </message>
    <message>
        <source>Step across</source>
        <translation>Schritt waagrecht</translation>
    </message>
    <message>
        <source>Step down</source>
        <translation>Schritt senkrecht</translation>
    </message>
</context>
<context>
    <name>Main_Window</name>
    <message>
        <source>No picture loaded.</source>
        <translation>Kein Bild geladen.</translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation>%1 geschrieben</translation>
    </message>
    <message>
        <source>Wrote %1 (the file %2)</source>
        <translation>%1 geschrieben (die Datei %2)</translation>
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
    <message>
        <source>The preview shows frame %1 of %2; Create writes every frame.</source>
        <translation>Die Vorschau zeigt Einzelbild %1 von %2; Erstellen schreibt jedes Einzelbild.</translation>
    </message>
    <message>
        <source>Load Image or drop a picture here</source>
        <translation>Bild laden oder ein Bild hierher ziehen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Load Image</source>
        <translation>Bild laden</translation>
    </message>
    <message>
        <source>Recent Pictures</source>
        <translation>Zuletzt geladene Bilder</translation>
    </message>
    <message>
        <source>Preview Sprite</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Create Sprite</source>
        <translation>Sprite erstellen</translation>
    </message>
    <message>
        <source>Create Sprite As…</source>
        <translation>Sprite erstellen als …</translation>
    </message>
    <message>
        <source>Add to Recipe</source>
        <translation>Zum Rezept hinzufügen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Copy Sprite Text</source>
        <translation>Sprite-Text kopieren</translation>
    </message>
    <message>
        <source>Area Corner…</source>
        <translation>Ecke des Bereichs …</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Fit the Picture</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Centre on the Frame</source>
        <translation>Auf den Rahmen zentrieren</translation>
    </message>
    <message>
        <source>Show or Hide the Picture Browser</source>
        <translation>Bildauswahl zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Fold or Unfold the Sprite Panel</source>
        <translation>Sprite-Leiste ein- oder ausklappen</translation>
    </message>
    <message>
        <source>Sprite</source>
        <translation>Sprite</translation>
    </message>
    <message>
        <source>Play or Pause the Frames</source>
        <translation>Einzelbilder abspielen oder anhalten</translation>
    </message>
    <message>
        <source>Next Frame</source>
        <translation>Nächstes Einzelbild</translation>
    </message>
    <message>
        <source>Previous Frame</source>
        <translation>Voriges Einzelbild</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>About Tavimo</source>
        <translation>Über Tavimo</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Move the frame by one pixel</source>
        <translation>Rahmen um ein Pixel verschieben</translation>
    </message>
    <message>
        <source>Arrow keys, keypad 2 4 6 8</source>
        <translation>Pfeiltasten, Ziffernblock 2 4 6 8</translation>
    </message>
    <message>
        <source>Qt %1</source>
        <translation>Qt %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Tavimo %1&lt;/h3&gt;&lt;p&gt;Turns an area of a picture into a sprite file of four grey levels.&lt;/p&gt;&lt;p&gt;Released under the MIT licence. Copyright © 2026 the Tavimo developers.&lt;/p&gt;&lt;p&gt;Built with %2.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Tavimo %1&lt;/h3&gt;&lt;p&gt;Macht aus einem Bereich eines Bildes eine Sprite-Datei in vier Graustufen.&lt;/p&gt;&lt;p&gt;Veröffentlicht unter der MIT-Lizenz. Copyright © 2026 die Tavimo-Entwickler.&lt;/p&gt;&lt;p&gt;Erstellt mit %2.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show or Hide the Dithers Compared</source>
        <translation>Dithering-Vergleich zeigen oder verbergen</translation>
    </message>
    <message>
        <source>View reduced to 1/%1; the sprite is made from the full picture</source>
        <translation>Ansicht verkleinert auf 1/%1; das Sprite entsteht aus dem ganzen Bild</translation>
    </message>
    <message>
        <source>%1 (%2 × %3, view reduced to 1/%4) – Tavimo</source>
        <translation>%1 (%2 × %3, Ansicht verkleinert auf 1/%4) – Tavimo</translation>
    </message>
    <message>
        <source>Reading the area from the file; the sprite shown is not yet of it.</source>
        <translation>Der Bereich wird aus der Datei gelesen; das gezeigte Sprite zeigt ihn noch nicht.</translation>
    </message>
    <message>
        <source>Opening %1: it is too large to hold whole, so its view is being reduced</source>
        <translation>%1 wird geöffnet: Es ist zu groß, um es ganz zu halten, daher wird seine Ansicht verkleinert</translation>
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
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
</context>
<context>
    <name>Picture_File</name>
    <message>
        <source>it holds more than %1 frames, the most that are taken at once.</source>
        <translation>es enthält mehr als %1 Einzelbilder, mehr als auf einmal angenommen werden.</translation>
    </message>
    <message>
        <source>its %1 frames are too large to decode at once (%1 frames of %2 x %3 pixels need %4 MiB, more than %5 MiB).</source>
        <translation>seine %1 Einzelbilder sind zu groß, um sie auf einmal zu decodieren (%1 Einzelbilder zu %2 x %3 Pixeln brauchen %4 MiB, mehr als %5 MiB).</translation>
    </message>
    <message>
        <source>the file does not exist.</source>
        <translation>die Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>there is no permission to open the folder &quot;%1&quot; it lies in.</source>
        <translation>es fehlt die Berechtigung, den Ordner &quot;%1&quot; zu öffnen, in dem die Datei liegt.</translation>
    </message>
    <message>
        <source>there is no permission to read it.</source>
        <translation>es fehlt die Berechtigung, die Datei zu lesen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder.</source>
        <translation>&quot;%1&quot; ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot; lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>it is not a picture of a supported kind (%1).</source>
        <translation>es ist kein Bild einer unterstützten Art (%1).</translation>
    </message>
    <message>
        <source>the picture is damaged: its data ends early.</source>
        <translation>das Bild ist beschädigt: seine Daten enden zu früh.</translation>
    </message>
    <message>
        <source>the picture is damaged, or is a kind of %1 that cannot be read.</source>
        <translation>das Bild ist beschädigt oder eine Art %1, die sich nicht lesen lässt.</translation>
    </message>
    <message>
        <source>it is a folder, not a picture.</source>
        <translation>es ist ein Ordner, kein Bild.</translation>
    </message>
    <message>
        <source>it cannot be read (%1).</source>
        <translation>es lässt sich nicht lesen (%1).</translation>
    </message>
    <message>
        <source>the file is empty.</source>
        <translation>die Datei ist leer.</translation>
    </message>
    <message>
        <source>the picture is damaged: it has no pixels (%1 x %2).</source>
        <translation>das Bild ist beschädigt: es hat keine Pixel (%1 x %2).</translation>
    </message>
    <message>
        <source>the picture is too large (%1 x %2 pixels, more than %3 MiB).</source>
        <translation>das Bild ist zu groß (%1 x %2 Pixel, mehr als %3 MiB).</translation>
    </message>
    <message>
        <source>the picture is too large to decode (%1 x %2 pixels need %3 MiB at once, more than %4 MiB).</source>
        <translation>das Bild ist zu groß zum Decodieren (%1 x %2 Pixel brauchen auf einmal %3 MiB, mehr als %4 MiB).</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>the file changed while it was read.</source>
        <translation>die Datei hat sich geändert, während sie gelesen wurde.</translation>
    </message>
    <message>
        <source>it is a pipe, not a regular file.</source>
        <translation>es ist eine Pipe, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file.</source>
        <translation>es ist ein Socket, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>it is a device, not a regular file.</source>
        <translation>es ist ein Gerät, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>the picture is too large to decode (more than %1 MiB at once).</source>
        <translation>das Bild ist zu groß zum Decodieren (mehr als %1 MiB auf einmal).</translation>
    </message>
    <message>
        <source>its decode was stopped.</source>
        <translation>sein Decodieren wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>Picture_Output</name>
    <message>
        <source>Cannot write the picture to standard output: %1.</source>
        <translation>Das Bild lässt sich nicht auf die Standardausgabe schreiben: %1.</translation>
    </message>
    <message>
        <source>Cannot write the picture &quot;%1&quot;: %2.</source>
        <translation>Das Bild &quot;%1&quot; lässt sich nicht schreiben: %2.</translation>
    </message>
    <message>
        <source>it has no pixels</source>
        <translation>es hat keine Pixel</translation>
    </message>
    <message>
        <source>the PNG writer failed</source>
        <translation>der PNG-Schreiber ist gescheitert</translation>
    </message>
</context>
<context>
    <name>Picture_View_Widget</name>
    <message>
        <source>Moves the picture</source>
        <translation>Verschiebt das Bild</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>Recipe</name>
    <message>
        <source>it is larger than a recipe may be (4 MiB).</source>
        <translation>es ist größer, als ein Rezept sein darf (4 MiB).</translation>
    </message>
    <message>
        <source>Cannot read the recipe &quot;%1&quot;: %2</source>
        <translation>Das Rezept &quot;%1&quot; lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>it is not a file.</source>
        <translation>es ist keine Datei.</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Cannot add &quot;%1&quot; to the recipe &quot;%2&quot;: its name is not valid text, which a recipe cannot hold.</source>
        <translation>&quot;%1&quot; lässt sich nicht zum Rezept &quot;%2&quot; hinzufügen: sein Name ist kein gültiger Text, und nur gültigen Text kann ein Rezept aufnehmen.</translation>
    </message>
    <message>
        <source>The recipe was left as it is: %1</source>
        <translation>Das Rezept bleibt, wie es war: %1</translation>
    </message>
    <message>
        <source>%1 line %2: %3</source>
        <translation>%1 Zeile %2: %3</translation>
    </message>
    <message>
        <source>%1 line %2, key &quot;%3&quot;: %4</source>
        <translation>%1 Zeile %2, Schlüssel &quot;%3&quot;: %4</translation>
    </message>
    <message>
        <source>an array here holds whole numbers only</source>
        <translation>eine Liste enthält hier nur ganze Zahlen</translation>
    </message>
    <message>
        <source>the value must be a whole number</source>
        <translation>der Wert muss eine ganze Zahl sein</translation>
    </message>
    <message>
        <source>the value must be a whole number, a text or an array of whole numbers</source>
        <translation>der Wert muss eine ganze Zahl, ein Text oder eine Liste ganzer Zahlen sein</translation>
    </message>
    <message>
        <source>%1 (this is not valid TOML)</source>
        <translation>%1 (das ist kein gültiges TOML)</translation>
    </message>
    <message>
        <source>unknown; a recipe lists its sprites as [[sprite]] tables</source>
        <translation>unbekannt; ein Rezept führt seine Sprites als [[sprite]]-Tabellen auf</translation>
    </message>
    <message>
        <source>write each sprite as a [[sprite]] table</source>
        <translation>jedes Sprite als [[sprite]]-Tabelle schreiben</translation>
    </message>
    <message>
        <source>the value must be a file name</source>
        <translation>der Wert muss ein Dateiname sein</translation>
    </message>
    <message>
        <source>the sprite names no picture</source>
        <translation>das Sprite nennt kein Bild</translation>
    </message>
    <message>
        <source>a switch, set with true or false</source>
        <translation>ein Schalter, gesetzt mit true oder false</translation>
    </message>
    <message>
        <source>needs a value</source>
        <translation>braucht einen Wert</translation>
    </message>
    <message>
        <source>no such setting; the settings are the options of tavimo-sprite without their dashes</source>
        <translation>keine solche Einstellung; die Einstellungen sind die Optionen von tavimo-sprite ohne ihre Bindestriche</translation>
    </message>
    <message>
        <source>%1: the sprite cannot be added to it (%2)</source>
        <translation>%1: das Sprite lässt sich nicht hinzufügen (%2)</translation>
    </message>
    <message>
        <source>%1: the sprite cannot be added to it, since the recipe does not list its sprites as [[sprite]] tables</source>
        <translation>%1: das Sprite lässt sich nicht hinzufügen, da das Rezept seine Sprites nicht als [[sprite]]-Tabellen aufführt</translation>
    </message>
    <message>
        <source>a file name cannot hold a NUL character (\u0000)</source>
        <translation>ein Dateiname kann kein NUL-Zeichen (\u0000) enthalten</translation>
    </message>
    <message>
        <source>a recipe names its files from its own folder, not by an absolute path</source>
        <translation>ein Rezept nennt seine Dateien von seinem eigenen Ordner aus, nicht mit einem absoluten Pfad</translation>
    </message>
    <message>
        <source>the sprite file beside it, &quot;%1&quot;: %2</source>
        <translation>die Sprite-Datei daneben, &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>a recipe writes files, not standard output (&quot;-&quot;); give a file name</source>
        <translation>ein Rezept schreibt Dateien, nicht in die Standardausgabe (&quot;-&quot;); geben Sie einen Dateinamen an</translation>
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
    <message>
        <source>%1 – refused: %2</source>
        <translation>%1 – abgelehnt: %2</translation>
    </message>
    <message>
        <source>Sprites of the recipe</source>
        <translation>Sprites des Rezepts</translation>
    </message>
    <message>
        <source>Adds the picture, the area, the sizes and the options to the recipe of the picture&apos;s folder, tavimo.toml</source>
        <translation>Fügt Bild, Bereich, Größen und Optionen dem Rezept im Ordner des Bildes hinzu, tavimo.toml</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>the width must be a multiple of 8 from 8 to 128, not %1</source>
        <translation>die Breite muss ein Vielfaches von 8 zwischen 8 und 128 sein, nicht %1</translation>
    </message>
    <message>
        <source>the height must be from 1 to 96, not %1</source>
        <translation>die Höhe muss zwischen 1 und 96 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the scale must be from 1 to 20, not %1</source>
        <translation>der Maßstab muss zwischen 1 und 20 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the transparent level must be from 0 to 3, not %1</source>
        <translation>die transparente Stufe muss zwischen 0 und 3 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the sharpening must be from 0 to 500, not %1</source>
        <translation>die Schärfung muss zwischen 0 und 500 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the brightness must be from -255 to 255, not %1</source>
        <translation>die Helligkeit muss zwischen -255 und 255 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the contrast must be from -100 to 100, not %1</source>
        <translation>der Kontrast muss zwischen -100 und 100 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the gamma must be from 0.10 to 10.00, not %1</source>
        <translation>das Gamma muss zwischen 0,10 und 10,00 liegen, nicht %1</translation>
    </message>
    <message>
        <source>the cuts must rise from 1 to 255 (1 &lt;= A &lt; B &lt; C &lt;= 255), not %1,%2,%3</source>
        <translation>die Schwellen müssen von 1 bis 255 ansteigen (1 &lt;= A &lt; B &lt; C &lt;= 255), nicht %1,%2,%3</translation>
    </message>
    <message>
        <source>the label must be a letter or _ followed by letters, digits or _, at most 17 characters, not &quot;%1&quot;</source>
        <translation>das Label muss ein Buchstabe oder _ mit folgenden Buchstaben, Ziffern oder _ sein, höchstens 17 Zeichen, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--cuts needs three whole numbers A,B,C, not &quot;%1&quot;</source>
        <translation>--cuts braucht drei ganze Zahlen A,B,C, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--cuts %1 is out of range; cuts are 1 to 255</source>
        <translation>--cuts %1 liegt außerhalb des Bereichs; Schwellen sind 1 bis 255</translation>
    </message>
    <message>
        <source>unknown dither &quot;%1&quot;; it is %2</source>
        <translation>unbekanntes Dithering &quot;%1&quot;; es ist %2</translation>
    </message>
    <message>
        <source>unknown grey &quot;%1&quot;; it is mean or luma</source>
        <translation>unbekannte Grauregel &quot;%1&quot;; sie ist mean oder luma</translation>
    </message>
    <message>
        <source>--frames needs COLSxROWS, two whole numbers from 1 to %1 such as 4x2, not &quot;%2&quot;</source>
        <translation>--frames braucht SPALTENxZEILEN, zwei ganze Zahlen von 1 bis %1 wie 4x2, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--step needs DX,DY, two whole numbers of picture pixels from 1 to %1, not &quot;%2&quot;</source>
        <translation>--step braucht DX,DY, zwei ganze Zahlen von Bildpixeln von 1 bis %1, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>left edge of the sprite area in picture pixels (default: centred)</source>
        <translation>linker Rand des Sprite-Bereichs in Bildpixeln (Vorgabe: zentriert)</translation>
    </message>
    <message>
        <source>top edge of the sprite area in picture pixels (default: centred)</source>
        <translation>oberer Rand des Sprite-Bereichs in Bildpixeln (Vorgabe: zentriert)</translation>
    </message>
    <message>
        <source>sprite width, 8 to 128 in steps of 8 (default 48)</source>
        <translation>Sprite-Breite, 8 bis 128 in Schritten von 8 (Vorgabe 48)</translation>
    </message>
    <message>
        <source>sprite height, 1 to 96 (default 48)</source>
        <translation>Sprite-Höhe, 1 bis 96 (Vorgabe 48)</translation>
    </message>
    <message>
        <source>picture pixels per sprite pixel, 1 to 20 (default 1)</source>
        <translation>Bildpixel je Sprite-Pixel, 1 bis 20 (Vorgabe 1)</translation>
    </message>
    <message>
        <source>a block at least half of whose pixels have alpha below 128 becomes level N (0 to 3); other blocks average their opaque pixels</source>
        <translation>ein Block, dessen Pixel mindestens zur Hälfte ein Alpha unter 128 haben, wird Stufe N (0 bis 3); andere Blöcke mitteln ihre deckenden Pixel</translation>
    </message>
    <message>
        <source>stretch the block means to the full range 0 to 255</source>
        <translation>die Blockmittel auf den vollen Bereich 0 bis 255 strecken</translation>
    </message>
    <message>
        <source>turn each block mean m into 255 - m</source>
        <translation>jedes Blockmittel m zu 255 - m machen</translation>
    </message>
    <message>
        <source>a mean&apos;s level is the number of cuts it reaches (1 &lt;= A &lt; B &lt; C &lt;= 255; default 64,128,192)</source>
        <translation>die Stufe eines Mittels ist die Zahl der Schwellen, die es erreicht (1 &lt;= A &lt; B &lt; C &lt;= 255; Vorgabe 64,128,192)</translation>
    </message>
    <message>
        <source>none, ordered, floyd-steinberg, atkinson, blue-noise, jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row or sierra-lite (default none)</source>
        <translation>none, ordered, floyd-steinberg, atkinson, blue-noise, jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row oder sierra-lite (Vorgabe none)</translation>
    </message>
    <message>
        <source>error diffusion (every dither but none, ordered and blue-noise) scans every other row right to left</source>
        <translation>die Fehlerverteilung (jedes Rastern außer none, ordered und blue-noise) durchläuft jede zweite Zeile von rechts nach links</translation>
    </message>
    <message>
        <source>add A per cent (0 to 500) of each block mean&apos;s difference from its 3 x 3 neighbourhood&apos;s blur, before --invert (default 0)</source>
        <translation>A Prozent (0 bis 500) des Unterschieds jedes Blockmittels zur Unschärfe seiner 3 x 3 Nachbarschaft hinzufügen, vor --invert (Vorgabe 0)</translation>
    </message>
    <message>
        <source>add B (-255 to 255) to each block mean (default 0)</source>
        <translation>B (-255 bis 255) zu jedem Blockmittel addieren (Vorgabe 0)</translation>
    </message>
    <message>
        <source>spread the block means C per cent further from 128, or closer below 0 (-100 to 100; default 0)</source>
        <translation>die Blockmittel um C Prozent weiter von 128 spreizen, unter 0 näher heran (-100 bis 100; Vorgabe 0)</translation>
    </message>
    <message>
        <source>each block mean m becomes 255 (m / 255)^(1 / G), 0.10 to 10.00; above 1 the middle greys lighten (default 1.00)</source>
        <translation>jedes Blockmittel m wird zu 255 (m / 255)^(1 / G), 0.10 bis 10.00; über 1 werden die mittleren Grautöne heller (Vorgabe 1.00)</translation>
    </message>
    <message>
        <source>--gamma needs a number from 0.10 to 10.00 with at most two decimals, such as 1.8, not &quot;%1&quot;</source>
        <translation>--gamma braucht eine Zahl von 0.10 bis 10.00 mit höchstens zwei Nachkommastellen, etwa 1.8, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a pixel&apos;s grey: mean of red, green and blue, or luma (0.299 R + 0.587 G + 0.114 B) (default mean)</source>
        <translation>das Grau eines Pixels: Mittel aus Rot, Grün und Blau, oder luma (0,299 R + 0,587 G + 0,114 B) (Vorgabe mean)</translation>
    </message>
    <message>
        <source>average the greys in linear light, not in sRGB values</source>
        <translation>die Grauwerte in linearem Licht mitteln, nicht in sRGB-Werten</translation>
    </message>
    <message>
        <source>the sprite&apos;s label: a letter or _, then letters, digits or _, at most 17 characters (default Sprite_pixdef)</source>
        <translation>die Bezeichnung des Sprites: ein Buchstabe oder _, dann Buchstaben, Ziffern oder _, höchstens 17 Zeichen (Vorgabe Sprite_pixdef)</translation>
    </message>
    <message>
        <source>cut a grid of COLS by ROWS sprites of one size (1 to 256 each, at most 256 in all), starting at --left and --top, into one sprite file, labelled LABEL_0, LABEL_1 ... (default 1x1)</source>
        <translation>ein Raster von SPALTEN mal ZEILEN gleich großen Sprites (je 1 bis 256, höchstens 256 insgesamt) ab --left und --top in eine Sprite-Datei schneiden, bezeichnet LABEL_0, LABEL_1 ... (Vorgabe 1x1)</translation>
    </message>
    <message>
        <source>picture pixels from one frame to the next, 1 to 1000000 each (default: the area)</source>
        <translation>Bildpixel von einem Einzelbild zum nächsten, je 1 bis 1000000 (Vorgabe: der Bereich)</translation>
    </message>
    <message>
        <source>every frame of an animated GIF, as players show it, at the one area into one sprite file, labelled as for --frames</source>
        <translation>jedes Einzelbild eines animierten GIF, wie Abspieler es zeigen, am selben Bereich in eine Sprite-Datei, bezeichnet wie bei --frames</translation>
    </message>
    <message>
        <source>%1 %2 is out of range; a position lies from %3</source>
        <translation>%1 %2 liegt außerhalb des Bereichs; eine Position liegt von %3</translation>
    </message>
    <message>
        <source>%1 %2 is out of range; it takes %3</source>
        <translation>%1 %2 liegt außerhalb des Bereichs; erlaubt sind %3</translation>
    </message>
    <message>
        <source>%1 needs a whole number, not &quot;%2&quot;</source>
        <translation>%1 braucht eine ganze Zahl, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--frames %1x%2 makes %3 frames; a sprite file holds at most %4</source>
        <translation>--frames %1x%2 ergibt %3 Einzelbilder; eine Sprite-Datei fasst höchstens %4</translation>
    </message>
    <message>
        <source>--gif-frames takes the GIF&apos;s own frames at one area; %1 does not apply to it</source>
        <translation>--gif-frames nimmt die eigenen Einzelbilder des GIF an einem Bereich; %1 gilt dafür nicht</translation>
    </message>
    <message>
        <source>--serpentine applies only to error diffusion, --dither %1; not to --dither %2</source>
        <translation>--serpentine gilt nur für die Fehlerverteilung, --dither %1; nicht für --dither %2</translation>
    </message>
    <message>
        <source>the frames reach too far</source>
        <translation>die Einzelbilder reichen zu weit</translation>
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
    <name>Sprite_File</name>
    <message>
        <source>Cannot read the sprite file &quot;%1&quot;: %2</source>
        <translation>Die Sprite-Datei &quot;%1&quot; lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>the file does not exist.</source>
        <translation>die Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>it is a folder.</source>
        <translation>sie ist ein Ordner.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>at %1 bytes it is too large to be a sprite file.</source>
        <translation>mit %1 Bytes ist sie zu groß für eine Sprite-Datei.</translation>
    </message>
    <message>
        <source>it cannot be opened (%1).</source>
        <translation>sie lässt sich nicht öffnen (%1).</translation>
    </message>
    <message>
        <source>it cannot be read (%1).</source>
        <translation>sie lässt sich nicht lesen (%1).</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Cannot write the sprite file &quot;%1&quot;: %2</source>
        <translation>Die Sprite-Datei &quot;%1&quot; lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <source>a sprite file holds 1 to %1 frames, not %2.</source>
        <translation>eine Sprite-Datei enthält 1 bis %1 Einzelbilder, nicht %2.</translation>
    </message>
    <message>
        <source>its frames are not all of one size.</source>
        <translation>ihre Einzelbilder sind nicht alle gleich groß.</translation>
    </message>
    <message>
        <source>the sprite has %1 pixels, not the %2 of its size.</source>
        <translation>das Sprite hat %1 Pixel, nicht die %2 seiner Größe.</translation>
    </message>
    <message>
        <source>a sprite pixel has level %1; levels are 0 to 3.</source>
        <translation>ein Sprite-Pixel hat die Stufe %1; die Stufen gehen von 0 bis 3.</translation>
    </message>
    <message>
        <source>Cannot write the sprite file &quot;%1&quot;: it is the picture itself, which would be lost.</source>
        <translation>Die Sprite-Datei &quot;%1&quot; lässt sich nicht schreiben: sie ist das Bild selbst, das dabei verloren ginge.</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the lines end in CR alone; a sprite file&apos;s lines end in CR LF (or LF)</source>
        <translation>die Zeilen enden nur mit CR; die Zeilen einer Sprite-Datei enden mit CR LF (oder LF)</translation>
    </message>
    <message>
        <source>the file ends inside this line; it has been cut short</source>
        <translation>die Datei endet mitten in dieser Zeile; sie wurde abgeschnitten</translation>
    </message>
    <message>
        <source>a carriage return stands inside the line</source>
        <translation>mitten in der Zeile steht ein Wagenrücklauf</translation>
    </message>
    <message>
        <source>the file ends within the header, which has 15 lines</source>
        <translation>die Datei endet im Kopf, der 15 Zeilen hat</translation>
    </message>
    <message>
        <source>expected a comment starting &quot;%1&quot;, not %2</source>
        <translation>erwartet wurde ein Kommentar, der mit &quot;%1&quot; beginnt, nicht %2</translation>
    </message>
    <message>
        <source>the number of frames must be a whole number from 1 to %1, in %2</source>
        <translation>die Zahl der Einzelbilder muss eine ganze Zahl von 1 bis %1 sein, in %2</translation>
    </message>
    <message>
        <source>expected &quot;&apos; Sprite Dimensions ; X= W Y= H Colors= 4&quot;, not %1</source>
        <translation>erwartet wurde &quot;&apos; Sprite Dimensions ; X= W Y= H Colors= 4&quot;, nicht %1</translation>
    </message>
    <message>
        <source>the width X and height Y must be whole numbers, in %1</source>
        <translation>Breite X und Höhe Y müssen ganze Zahlen sein, in %1</translation>
    </message>
    <message>
        <source>expected the colour of level %1 (&quot;%2%rrrrrrrr,%gggggggg,%bbbbbbbb&quot;), not %3</source>
        <translation>erwartet wurde die Farbe der Stufe %1 (&quot;%2%rrrrrrrr,%gggggggg,%bbbbbbbb&quot;), nicht %3</translation>
    </message>
    <message>
        <source>the colour must be three 8-digit base-2 values, in %1</source>
        <translation>die Farbe muss aus drei 8-stelligen Werten zur Basis 2 bestehen, in %1</translation>
    </message>
    <message>
        <source>the file ends before the data block of frame %1 of the %2 that line 7 gives; it has been cut short</source>
        <translation>die Datei endet vor dem Datenblock von Einzelbild %1 der %2, die Zeile 7 angibt; sie wurde abgeschnitten</translation>
    </message>
    <message>
        <source>expected a label (a letter or _, then letters, digits or _, at most 17 characters) in column 1, not %1</source>
        <translation>erwartet wurde ein Label (ein Buchstabe oder _, dann Buchstaben, Ziffern oder _, höchstens 17 Zeichen) in Spalte 1, nicht %1</translation>
    </message>
    <message>
        <source>expected `word` in column 19 and a comment from column 43, in %1</source>
        <translation>erwartet wurden `word` in Spalte 19 und ein Kommentar ab Spalte 43, in %1</translation>
    </message>
    <message>
        <source>expected `byte` in column 19 and the sizes from column 28, not %1</source>
        <translation>erwartet wurden `byte` in Spalte 19 und die Größen ab Spalte 28, nicht %1</translation>
    </message>
    <message>
        <source>expected four whole numbers (words per row, rows, centre X, centre Y), in %1</source>
        <translation>erwartet wurden vier ganze Zahlen (Wörter je Reihe, Reihen, Mitte X, Mitte Y), in %1</translation>
    </message>
    <message>
        <source>the sizes %1 do not match X= %2 Y= %3 of line 7 (%4,%5,%6,%7)</source>
        <translation>die Größen %1 passen nicht zu X= %2 Y= %3 aus Zeile 7 (%4,%5,%6,%7)</translation>
    </message>
    <message>
        <source>expected a line holding a single blank, not %1</source>
        <translation>erwartet wurde eine Zeile mit einem einzelnen Leerzeichen, nicht %1</translation>
    </message>
    <message>
        <source>the file ends after %1 of the %2 rows that line 14 gives; it has been cut short</source>
        <translation>die Datei endet nach %1 der %2 Reihen, die Zeile 14 angibt; sie wurde abgeschnitten</translation>
    </message>
    <message>
        <source>expected a row: `word` in column 19 and literals from column 28, not %1</source>
        <translation>erwartet wurde eine Reihe: `word` in Spalte 19 und Literale ab Spalte 28, nicht %1</translation>
    </message>
    <message>
        <source>the row has %1 literals, not the %2 words per row that line 14 gives</source>
        <translation>die Reihe hat %1 Literale, nicht die %2 Wörter je Reihe, die Zeile 14 angibt</translation>
    </message>
    <message>
        <source>literal %1 (%2) is not %% and eight base-4 digits</source>
        <translation>Literal %1 (%2) ist nicht %% mit acht Ziffern zur Basis 4</translation>
    </message>
    <message>
        <source>literal %1 (%2) holds %3; each digit is a level from 0 to 3</source>
        <translation>Literal %1 (%2) enthält %3; jede Ziffer ist eine Stufe von 0 bis 3</translation>
    </message>
    <message>
        <source>more rows than the %1 that line 14 gives, more frames than the %2 that line 7 gives, or text after the sprite: %3</source>
        <translation>mehr Reihen als die %1, die Zeile 14 angibt, mehr Einzelbilder als die %2, die Zeile 7 angibt, oder Text nach dem Sprite: %3</translation>
    </message>
    <message>
        <source>more rows than the %1 that line 14 gives or text after the sprite: %2</source>
        <translation>mehr Reihen als die %1, die Zeile 14 angibt, oder Text nach dem Sprite: %2</translation>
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
    <message>
        <source>Cut between levels %1 and %2</source>
        <translation>Schwelle zwischen den Stufen %1 und %2</translation>
    </message>
    <message>
        <source>Jarvis–Judice–Ninke</source>
        <translation>Jarvis–Judice–Ninke</translation>
    </message>
    <message>
        <source>Stucki</source>
        <translation>Stucki</translation>
    </message>
    <message>
        <source>Burkes</source>
        <translation>Burkes</translation>
    </message>
    <message>
        <source>Sierra</source>
        <translation>Sierra</translation>
    </message>
    <message>
        <source>Sierra two-row</source>
        <translation>Sierra zweizeilig</translation>
    </message>
    <message>
        <source>Sierra Lite</source>
        <translation>Sierra Lite</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Zurück auf %1</translation>
    </message>
    <message>
        <source>%1 back to %2</source>
        <translation>%1 zurück auf %2</translation>
    </message>
    <message>
        <source>S&amp;harpen</source>
        <translation>Schär&amp;fen</translation>
    </message>
    <message>
        <source>&amp;Brightness</source>
        <translation>&amp;Helligkeit</translation>
    </message>
    <message>
        <source>C&amp;ontrast</source>
        <translation>&amp;Bildkontrast</translation>
    </message>
    <message>
        <source>Gamma c&amp;urve</source>
        <translation>Ga&amp;mmakurve</translation>
    </message>
    <message>
        <source>%1 (slider)</source>
        <translation>%1 (Schieberegler)</translation>
    </message>
    <message>
        <source>The sprite file&apos;s label: a letter or _, then letters, digits or _, at most 17</source>
        <translation>Das Label der Sprite-Datei: ein Buchstabe oder _, dann Buchstaben, Ziffern oder _, höchstens 17</translation>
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
    <name>System_Error</name>
    <message>
        <source>the file or folder does not exist</source>
        <translation>die Datei oder den Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>ein Teil des Pfads ist kein Ordner</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>der Name ist zu lang</translation>
    </message>
    <message>
        <source>there are too many levels of symbolic links</source>
        <translation>es gibt zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
    <message>
        <source>there is no permission</source>
        <translation>es fehlt die Berechtigung</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the disk is full (no space is left on the device)</source>
        <translation>der Datenträger ist voll (auf dem Gerät ist kein Platz mehr)</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>das Kontingent auf dem Datenträger ist aufgebraucht</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>die Datei würde größer, als das System erlaubt</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>the program reading from the pipe has ended</source>
        <translation>das Programm, das aus der Pipe liest, ist beendet</translation>
    </message>
    <message>
        <source>the disk reported an input/output error</source>
        <translation>der Datenträger meldete einen Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>der Speicher reicht nicht aus</translation>
    </message>
</context>
<context>
    <name>Toolbar_Row</name>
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
        <source>Sprite width</source>
        <translation>Breite des Sprites</translation>
    </message>
    <message>
        <source>Sprite height</source>
        <translation>Höhe des Sprites</translation>
    </message>
    <message>
        <source>Sprite scale</source>
        <translation>Maßstab des Sprites</translation>
    </message>
    <message>
        <source>Shows or hides the picture browser</source>
        <translation>Zeigt oder verbirgt die Bildauswahl</translation>
    </message>
    <message>
        <source>Paints the area in the sprite&apos;s four greys</source>
        <translation>Malt den Bereich in den vier Grautönen des Sprites</translation>
    </message>
    <message>
        <source>Writes the sprite file beside the picture</source>
        <translation>Schreibt die Sprite-Datei neben das Bild</translation>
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
    <message>
        <source>Frame columns</source>
        <translation>Bildspalten</translation>
    </message>
    <message>
        <source>Frame rows</source>
        <translation>Bildzeilen</translation>
    </message>
    <message>
        <source>Step across</source>
        <translation>Schritt waagrecht</translation>
    </message>
    <message>
        <source>Step down</source>
        <translation>Schritt senkrecht</translation>
    </message>
    <message>
        <source>Cut A</source>
        <translation>Schwelle A</translation>
    </message>
    <message>
        <source>Cut B</source>
        <translation>Schwelle B</translation>
    </message>
    <message>
        <source>Cut C</source>
        <translation>Schwelle C</translation>
    </message>
</context>
</TS>
