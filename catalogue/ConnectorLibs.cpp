/*
 * Anchors the interfaces' virtual destructors, through which connectors are deleted.
 */
#include "catalogue/ConnectorLibs.h"

IOKMConnectorLib::~IOKMConnectorLib() = default;

IRelayoConnectorLib::~IRelayoConnectorLib() = default;
