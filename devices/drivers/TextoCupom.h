#pragma once
// What the text drivers share: the shop's data printed in receipt headers, amounts read from
// the texts the front end hands over and written as the clerk reads them ("17,50"), and the
// receipt's bytes (Latin-1, so the printers' control bytes pass unchanged).
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QByteArray>
#include <QString>

namespace vk::dispositivos {

struct DadosEmpresa {
    QString nome, endereco, cidadeUf, cep, fone1, fone2, cnpj, ie, rodape, email;
    // The current company of the management module (empty when there is none).
    static DadosEmpresa atual(const Contexto& ctx);
};

// An amount text with "." or "," as its decimal sign; empty or unreadable is 0.
vk::Decimal valorDoTexto(const QString& texto);
// An amount with `casas` decimals and a comma ("###0.00": 17,50); `agrupa` groups thousands
// ("#,##0.00": 1.234,50).
QString textoValor(const vk::Decimal& valor, int casas, bool agrupa = false);
// A quantity as the clerk reads it: "1,5", "2".
QString textoQuantidade(const vk::Decimal& valor);
// The printer's bytes of a text.
QByteArray bytesImpressora(const QString& texto);

// Settings read by the drivers (check boxes are on for "SIM" or "T").
QString ajuste(const Contexto& ctx, const QString& chave);
bool ajusteMarcado(const Contexto& ctx, const QString& chave);
// The next receipt number of the generator GERA_CODIGO_CUPOM_NF.
int proximoCupom(const Contexto& ctx);

} // namespace vk::dispositivos
