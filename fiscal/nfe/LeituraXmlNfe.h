#pragma once
// The NF-e and CT-e XML reader for the features that take a document from outside (purchases,
// transport documents, the toolbox): the file read by the one reader (core/XmlNfeLeitor.h)
// into its result fields, and its items, duplicates and lots into the document record.
// The record is emptied first; a file that is refused leaves it empty, never half-filled.
#include <core/rules/XmlNfeLeitor.h>

namespace vk::nfe {

class RegistroDocumento;

// The marker of an item whose lots follow (adc10 with printAdc).
inline constexpr const char* kMarcaLotes = "123 VKQ [LOTES VENDA] 123";

// XML_LerArquivo into the record: throws XmlNfeErro (the record then stays empty).
XmlNfe lerXmlNoRegistro(const QString& caminho, RegistroDocumento& registro);
// The same over the file's bytes (the name for messages and the key fallback).
XmlNfe lerXmlNoRegistro(const QByteArray& conteudo, const QString& nomeArquivo, RegistroDocumento& registro);

} // namespace vk::nfe
