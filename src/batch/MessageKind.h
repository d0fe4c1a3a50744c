#pragma once

// The kinds of message box a face shows, and the answers it gives back.
enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };
