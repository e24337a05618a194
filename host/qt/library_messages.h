#pragma once

/// Keeps the messages that Qt and its image readers print ("QImage::setColor: Index out of
/// bound", colour-profile warnings) off the program's standard error for the whole run: the
/// programs report every failure themselves, naming the file and the reason. Fatal messages
/// still print before Qt ends the program.
void Keep_Library_Messages_Quiet();
