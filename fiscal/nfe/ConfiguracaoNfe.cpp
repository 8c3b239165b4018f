/*
 * Prepares the issuer's settings record and the list of printers. New records get defaults, and a
 * record about to be saved is checked and its tax number normalised; these functions only set
 * fields, so editing and posting stay with the caller. The printer list is rebuilt from a memo
 * text into the data module's memory table, with the system's printers drawn from a replaceable
 * source.
 */
#include "ConfiguracaoNfe.h"

#include <core/negocio/TabelasIbge.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/Table.h>

#include <QPrinterInfo>

namespace vk::nfe {

std::function<QStringList()>& impressorasDoSistema()
{
    // Returned by reference, so assigning to the result replaces the source for every later call.
    static std::function<QStringList()> fonte = [] { return QPrinterInfo::availablePrinterNames(); };
    return fonte;
}

void novaConfiguracao(vk::db::Table& config)
{
    config.FieldByName(QStringLiteral("COD_PAIS_EMI")).setValue(1058);
    config.FieldByName(QStringLiteral("PAIS_EMI")).setValue(QStringLiteral("BRASIL"));
    config.FieldByName(QStringLiteral("TIPO_EMI")).setValue(QStringLiteral("J"));
    config.FieldByName(QStringLiteral("NRO_COPIAS1")).setValue(1);
    config.FieldByName(QStringLiteral("NRO_COPIAS2")).setValue(0);
}

QStringList preparaGravacao(vk::db::Table& config)
{
    QStringList recusas;
    if (config.FieldByName(QStringLiteral("NOM_EMI")).AsString().trimmed().isEmpty()) recusas << QStringLiteral("Nome não informado");
    // A state code that is no IBGE code would go into every document: refused, not only warned.
    const vk::db::Field uf = config.FieldByName(QStringLiteral("COD_UF_EMI"));
    if (!uf.IsNull() && !TabelasIbge::codigoEstadoValido(uf.AsInteger())) recusas << QStringLiteral("Codigo do estado inválido");
    // Both checks run before this return, so two refusals can come together, and a refused record
    // has not been changed.
    if (!recusas.isEmpty()) return recusas;
    const QString digitos = SoNumeros(config.FieldByName(QStringLiteral("CNPJ_EMI")).AsString());
    if (digitos.isEmpty()) {
        config.FieldByName(QStringLiteral("CPF_EMI")).setValue(QVariant());
        return recusas;
    }
    // Anything but "J", a blank included, is treated as a person: the masked CPF goes into both
    // fields. For "J" the CPF is emptied.
    if (config.FieldByName(QStringLiteral("TIPO_EMI")).AsString() != QLatin1String("J")) {
        const QString cpf = FormataMascara(digitos, QStringLiteral("CPF"));
        config.FieldByName(QStringLiteral("CNPJ_EMI")).setValue(cpf);
        config.FieldByName(QStringLiteral("CPF_EMI")).setValue(cpf);
    } else {
        config.FieldByName(QStringLiteral("CNPJ_EMI")).setValue(FormataMascara(digitos, QStringLiteral("CNPJ")));
        config.FieldByName(QStringLiteral("CPF_EMI")).setValue(QVariant());
    }
    return recusas;
}

void CreatListPrint(TdtmNFE& nfe, const QString& memo)
{
    vk::db::MemTable& lista = nfe.tblListPrint;
    // Lowered during the rebuild and raised only at the end, once the list is complete.
    nfe.ListPrintMontada = false;
    if (lista.Active()) lista.Close();
    lista.CreateDataSet();
    bool todas = false;
    for (const QString& linha : memo.split(QLatin1Char('\n'))) {
        const QString nome = QString(linha).remove(QLatin1Char('\r'));
        if (nome.trimmed().isEmpty()) continue;
        // The marker line is not added itself. The system's printers follow the named ones, and a
        // printer present in both appears twice.
        if (nome.trimmed() == QLatin1String(kTodasImpressoras)) todas = true;
        else lista.AppendRecord({0, nome});
    }
    if (todas)
        for (const QString& nome : impressorasDoSistema()()) lista.AppendRecord({0, nome});
    lista.First();
    nfe.ListPrintMontada = true;
}

} // namespace vk::nfe
